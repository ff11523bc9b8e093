#include "Viewer.hpp"
#include "application.hpp"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    lorimax::SetUpApplication();
    lorimax::TMainForm MainForm;
    MainForm.show();
    return application.exec();
}
