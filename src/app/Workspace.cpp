#include "app/Workspace.h"

TWorkspace* FrmMain = nullptr;

namespace {
bool g_terminating = false;
}

bool applicationTerminating() { return g_terminating; }
void setApplicationTerminating(bool terminating) { g_terminating = terminating; }
