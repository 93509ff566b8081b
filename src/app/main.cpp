#include "MainWindow.h"
#include "QtApplication.h"

int main(int argc, char *argv[])
{
    QtApplication application(argc, argv);
    MainWindow mainWindow;
    mainWindow.show();
    QStringList arguments = QtApplication::arguments();
    arguments.removeFirst();
    for (const QString &fileName : qAsConst(arguments))
        mainWindow.openFile(fileName);
    return QtApplication::exec();
}
