#pragma once

class MainWindow;
class QAction;

/// The Edit menu's selection commands. Each works on the active document and does nothing without one (Paste
/// into then pastes as Paste does); the selection itself is the active selection tool's.
namespace EditActions {

/// Copy as Copy does, then the selection cleared as Delete clears it: one undo step.
void cut(MainWindow &window, QAction *action);
/// The rectangle selection tool made active with the whole image selected. A floating image of the tool
/// before is stamped first.
void selectAll(MainWindow &window, QAction *action);
/// The selection dropped, its floating image stamped first.
void deselect(MainWindow &window, QAction *action);
/// The image cut to the selection (QtToolSelect::cropToSelection), outside the shape in the brush colour
/// where the image has no alpha channel: one undo step.
void cropToSelection(MainWindow &window, QAction *action);
/// The clipboard's image floating in move mode over the active document at the top-left of its visible part,
/// as a selection dropped from another document; Enter or Deselect stamps it, Delete throws it away. Bytes from
/// other programs are decoded within the budget of opening. Without a document, Paste.
void pasteInto(MainWindow &window, QAction *action);

}
