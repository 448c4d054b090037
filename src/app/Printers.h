#pragma once

// Makes common::printers() answer with the system's printers (Qt's print support).
void installSystemPrinters();
