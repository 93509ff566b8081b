#pragma once

class MainWindow;
class QAction;

/// The View menu's analysis commands: each opens its dialog modally on the active document's current image.
namespace ViewActions {

/// The histogram of the active document; nothing without one.
void openHistogram(MainWindow &window, QAction *action);
/// The 3D view of the active document; its cuts become undo steps of that document. Where OpenGL cannot
/// draw, the dialog says so in place of the view.
void open3DView(MainWindow &window, QAction *action);

}
