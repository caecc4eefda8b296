// tavik-setup: the configurator's window.

#include "gui/app/CTavik_Setup.h"

int main(int argc, char** argv) {
    tavik::gui::CTavik_Setup application;
    return application.Run(argc, argv);
}
