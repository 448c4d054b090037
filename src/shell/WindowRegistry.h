#pragma once

class TFrmMain;

// Makes the main window's actions open their windows, and installs the windows the layers
// below ask for without knowing them (the preview, the export's progress window). Kept
// apart from the main window so that the windows may use the main window and the data
// module without a cycle.
void registerWindows(TFrmMain& main);
