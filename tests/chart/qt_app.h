#pragma once
// One application object for the chart tests that paint or use widgets, with
// the program's font substitution so layouts match the real window.

#include "core/product.h"

#include <QApplication>
#include <QFont>

namespace zorvell::chart::test {

inline void EnsureApplication() {
    if (QApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "test_chart";
    static char* argv[] = {name, nullptr};
    // Never deleted: it must outlive every widget a test leaves to static destruction.
    new QApplication(argc, argv);
    QFont::insertSubstitution(QString::fromUtf8(FontFamily), QStringLiteral("IPAPGothic"));
}

}  // namespace zorvell::chart::test
