#pragma once

class TFrmMain;

// Makes the main window's actions open their windows. Kept apart from the main window so
// that the windows may use the main window and the data module without a cycle.
void registerWindows(TFrmMain& main);
