#pragma once

// Runs transforms through their dialogs from a test: a canvas holding an image, and the dialog's buttons pressed
// once its modal exec() has shown it.

#include "QtDialogTransform.h"
#include "QtImage.h"
#include "QtImageList.h"
#include "QtWidgetImage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

inline std::unique_ptr<QtWidgetImage> canvasWith(const QImage &image)
{
    auto canvas = std::make_unique<QtWidgetImage>(nullptr, nullptr, nullptr);
    canvas->setImage(image);
    return canvas;
}

inline const QtImage &current(const QtWidgetImage &canvas) { return *canvas.imageList()->current(); }

/// Runs `act` on `dialog` once it is shown by a modal exec() that has not returned yet.
inline void whenShown(QDialog *dialog, const std::function<void()> &act)
{
    auto *timer = new QTimer(dialog);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, dialog, [dialog, timer, act] {
        if (!dialog->isVisible())
            return;
        timer->deleteLater();
        timer->stop();
        act();
    });
    timer->start();
}

inline void pressOk(QtDialogTransform *dialog) { dialog->buttonBox()->button(QDialogButtonBox::Ok)->click(); }

inline void pressCancel(QtDialogTransform *dialog) { dialog->buttonBox()->button(QDialogButtonBox::Cancel)->click(); }
