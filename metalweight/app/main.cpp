// Metalweight: theoretical unit weights of metal bars, plate, pipes, hot-rolled sections and
// rebar. Takes no arguments; started by the add-in's command bar from its folder.
#include <QApplication>

#include "metalweight/app/weight_window.hpp"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(metalweight::app::kWindowTitle));
    metalweight::app::WeightWindow window;
    window.resize(420, 300);
    window.show();
    return QApplication::exec();
}
