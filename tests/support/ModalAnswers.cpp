/*
 * Each tick of a 10 ms timer looks for a visible active modal widget other than the one met last
 * and spends the first queued answer on it. The free functions build those answers as lambdas that
 * test the widget's type first and return false without touching it when it does not fit. That
 * result decides whether the text goes to seen or to unexpected.
 */
#include "ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>

namespace {
QString describe(QWidget *modal)
{
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        return box->text();
    return QString::fromLatin1(modal->metaObject()->className());
}
}

ModalAnswers::ModalAnswers(std::initializer_list<Answer> answers)
    : m_answers(answers)
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswers::poll);
    m_timer.start(10);
}

void ModalAnswers::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == m_last)
        return;
    // Set before the answer runs, because the answer may enter another event loop in which poll()
    // fires again for the same widget.
    m_last = modal;
    const QString text = describe(modal);
    // takeFirst() uses the answer up even when it returns false, so after a misfit the next modal
    // gets the second answer.
    if (!m_answers.isEmpty() && m_answers.takeFirst()(modal)) {
        seen.append(text);
        return;
    }
    unexpected.append(text);
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

ModalAnswers::Answer press(QMessageBox::StandardButton button)
{
    return [button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box || !box->button(button))
            return false;
        box->button(button)->click();
        return true;
    };
}

ModalAnswers::Answer chooseFile(const QString &fileName, QStringList *filters)
{
    return [fileName, filters](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        // The selected filter comes last: two offered filters give three entries.
        if (filters)
            *filters = dialog->nameFilters() << dialog->selectedNameFilter();
        dialog->selectFile(fileName);
        // Through QDialog: the file dialog's own accept, which checks the name as a click on Save would.
        static_cast<QDialog *>(dialog)->accept();
        return true;
    };
}

ModalAnswers::Answer rejectDialog(const char *className)
{
    // Only the pointer is captured, so the string must outlive the answer, as a literal does.
    return [className](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog || !dialog->inherits(className))
            return false;
        dialog->reject();
        return true;
    };
}

ModalAnswers::Answer acceptDialog(const char *className)
{
    return [className](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog || !dialog->inherits(className))
            return false;
        dialog->accept();
        return true;
    };
}
