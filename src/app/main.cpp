#include "MainWindow.h"
#include "QtApplication.h"

int main(int argc, char *argv[])
{
    QtApplication application(argc, argv);
    MainWindow mainWindow;
    mainWindow.start(QtApplication::arguments());
    return QtApplication::exec();
}
