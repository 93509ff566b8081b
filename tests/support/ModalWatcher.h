#pragma once

// Drives modal dialogs from a test: exec() runs its own event loop, so the dialog is handled from a timer that
// waits for it to become the active modal widget. The watcher stops when it goes out of scope, so a dialog that
// never opens cannot leak into later tests.

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class ModalWatcher {
public:
    /// Calls handle once, with the first modal widget other than `outer` (the dialog already running, if any).
    explicit ModalWatcher(std::function<void(QWidget *)> handle, QWidget *outer = nullptr)
        : m_handle(std::move(handle))
        , m_outer(outer)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == m_outer || !modal->isVisible())
                return;
            m_timer.stop();
            m_seen = true;
            m_handle(modal);
        });
        m_timer.start();
    }

    bool seen() const { return m_seen; }

private:
    std::function<void(QWidget *)> m_handle;
    QPointer<QWidget> m_outer;
    QTimer m_timer;
    bool m_seen = false;
};
