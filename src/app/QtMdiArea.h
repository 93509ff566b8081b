#pragma once

#include <QMdiArea>

class MainWindow;

/// The document area: holds the document windows and opens files and images dropped on it.
class QtMdiArea : public QMdiArea {
    Q_OBJECT
public:
    explicit QtMdiArea(MainWindow *mainWindow);

    MainWindow *mainWindow() const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    MainWindow *m_mainWindow;
};
