/*
 * Sets up the application, reads the command line, shows the main window and opens the results
 * file named there, if any, before the event loop starts.
 */
#include "Viewer.hpp"
#include "application.hpp"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    lorimax::SetUpApplication();
    QCommandLineParser arguments;
    arguments.setApplicationDescription(
        QStringLiteral("Shows a keyword search's results file and tags files for download."));
    arguments.addHelpOption();
    arguments.addPositionalArgument(QStringLiteral("results"),
                                    QStringLiteral("A results file (*.KQR) to open."),
                                    QStringLiteral("[results]"));
    // Ends the program itself for the help option or an unknown one, before a window exists.
    arguments.process(application);

    lorimax::TMainForm MainForm;
    MainForm.show();
    if (!arguments.positionalArguments().isEmpty()) {
        // Further names are ignored.
        MainForm.OpenResultsFile(arguments.positionalArguments().constFirst());
    }
    return application.exec();
}
