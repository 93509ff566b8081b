#include "QtProcedureClose.h"

#include "DialogFolders.h"
#include "MainWindow.h"
#include "QtDialogSaveOptions.h"
#include "QtFileDialogSave.h"
#include "QtMdiWindow.h"
#include "QtWidgetImage.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

QtProcedureClose::QtProcedureClose(QtMdiWindow *mdiWindow)
    : QObject(nullptr)
    , m_mdiWindow(mdiWindow)
{
    setObjectName(QStringLiteral("QtProcedureClose"));
}

bool QtProcedureClose::mayClose()
{
    const bool exists = QFile::exists(m_mdiWindow->canvas()->fileName());
    if (exists && !m_mdiWindow->isWindowModified())
        return true;
    return askToSave(exists);
}

bool QtProcedureClose::reportFailure(bool saved, const QString &fileName)
{
    if (!saved) {
        QMessageBox::warning(QApplication::activeWindow(), QString(),
            tr("\"%1\" could not be saved:\n%2").arg(fileName, m_mdiWindow->canvas()->saveErrorString()));
    }
    return saved;
}

bool QtProcedureClose::save()
{
    QtWidgetImage *canvas = m_mdiWindow->canvas();
    // A file saved before is written as the last one of its format was, without asking.
    if (QFile::exists(canvas->fileName()))
        return reportFailure(canvas->save(m_mdiWindow->mainWindow()->saveOptions()), canvas->fileName());
    return saveAs();
}

bool QtProcedureClose::saveAs()
{
    QtWidgetImage *canvas = m_mdiWindow->canvas();
    QtFileDialogSave dialog(m_mdiWindow);
    // The folder this dialog was last used in, with the document's own name; the first time, its own folder.
    const QString lastFolder = DialogFolders::instance().folder(DialogFolders::saveAs);
    if (lastFolder.isEmpty()) {
        dialog.selectFile(canvas->fileName());
    } else {
        dialog.setDirectory(lastFolder);
        dialog.selectFile(QFileInfo(canvas->fileName()).fileName());
    }
    dialog.setNameFilters({ tr("Png files (*.png)"), tr("Bmp files (*.bmp)"), tr("Jpeg files (*.jpg *.jpeg)") });
    dialog.selectNameFilter(tr("Png files (*.png)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // A failed Save As keeps the document's old name, so the message names the file that was asked for.
    const QString fileName = dialog.selectedFiles().constFirst();
    DialogFolders::instance().remember(DialogFolders::saveAs, fileName);
    SaveOptions &options = m_mdiWindow->mainWindow()->saveOptions();
    const QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (SaveOptions::choiceFor(format) != SaveOptions::Nothing) {
        QtDialogSaveOptions ask(format, options, m_mdiWindow);
        if (ask.exec() != QDialog::Accepted)
            return false;
        options = ask.options();
    }
    const bool saved = reportFailure(canvas->saveAs(fileName, options), fileName);
    // A file written under a new name is one the user is likely to come back to, as an opened one.
    if (saved)
        m_mdiWindow->mainWindow()->addRecentFile(canvas->fileName());
    return saved;
}

QMessageBox::StandardButton QtProcedureClose::question()
{
    return QMessageBox::information(QApplication::activeWindow(), QString(),
        tr("\"%1\" not saved, Save now?").arg(m_mdiWindow->canvas()->fileName()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

bool QtProcedureClose::askToSave(bool fileExists)
{
    switch (question()) {
    case QMessageBox::No:
        return true;
    case QMessageBox::Yes:
        return fileExists ? m_mdiWindow->save() : m_mdiWindow->saveAs();
    default:
        return false;
    }
}
