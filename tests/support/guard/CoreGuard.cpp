// Built only by the core_cannot_include_widgets test, which expects this file not to compile:
// core libraries carry no Qt include paths.
#include <QWidget>

int main()
{
    return 0;
}
