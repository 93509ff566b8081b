#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

// Answers, in order, the modal dialogs that a command runs, from a timer that fires inside their event loops.
// A modal left without an answer, or one that an answer does not fit, is noted as unexpected and closed, so a
// wrong prompt fails the test instead of hanging it. Only one may live at a time.
class ModalAnswers : public QObject {
public:
    /// Returns false when the modal is not the kind of dialog the answer is for.
    using Answer = std::function<bool(QWidget *)>;

    ModalAnswers(std::initializer_list<Answer> answers = {});

    bool allUsed() const { return m_answers.isEmpty(); }

    /// For each answered modal: a message box's text, or the dialog's class name.
    QStringList seen;
    QStringList unexpected;

private:
    void poll();

    QTimer m_timer;
    QList<Answer> m_answers;
    QPointer<QWidget> m_last;
};

/// Clicks `button` of a message box.
ModalAnswers::Answer press(QMessageBox::StandardButton button);

/// Types `fileName` into a file dialog and accepts it; `filters` receives the offered and the selected filter.
ModalAnswers::Answer chooseFile(const QString &fileName, QStringList *filters = nullptr);

/// Rejects a dialog of class `className`.
ModalAnswers::Answer rejectDialog(const char *className);
/// Accepts a dialog of class `className` as it stands.
ModalAnswers::Answer acceptDialog(const char *className);
