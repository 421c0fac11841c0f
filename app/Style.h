// The program's dark charcoal/slate look on Qt's Fusion style.
#pragma once

class QApplication;

// Returns false when the Fusion style is not available; the caller reports
// that and runs on with the default look.
bool ApplyCharcoalDarkSlate(QApplication &app);
