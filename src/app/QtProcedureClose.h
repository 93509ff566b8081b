#pragma once

#include <QMessageBox>
#include <QObject>

class QtMdiWindow;

/// Saving and closing one document window: the save question, save in place and save under a new name.
/// Every save reports whether the file was really written; a failed write is shown to the user and
/// counts as not saved.
class QtProcedureClose : public QObject {
    Q_OBJECT
public:
    explicit QtProcedureClose(QtMdiWindow *mdiWindow);

    /// Whether the window may close now; may ask the user and may save.
    bool mayClose();
    bool save();
    bool saveAs();
    bool askToSave(bool fileExists);
    QMessageBox::StandardButton question();

private:
    /// Tells the user when the write of `fileName` failed; returns `saved`.
    bool reportFailure(bool saved, const QString &fileName);

    QtMdiWindow *m_mdiWindow;
};
