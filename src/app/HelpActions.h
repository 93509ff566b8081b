#pragma once

class MainWindow;
class QAction;

/// The Help menu's dialogs: each is created on demand, runs modally over the main window and is deleted when
/// it closes.
namespace HelpActions {
void showHints(MainWindow &window, QAction *action);
void showAbout(MainWindow &window, QAction *action);
}
