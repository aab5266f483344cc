#pragma once
// The help contexts: the numbers the controls and the title dialog ask for,
// and the one table that maps them to the pages of the help.

#include <array>

namespace zorvell::ui {

inline constexpr int kHelpMainScreen = 10003;  // chart and both tables
inline constexpr int kHelpTitleDialog = 10021;
inline constexpr int kHelp3D = 10022;  // 3D check box and track bar
inline constexpr int kHelpDegreeList = 10023;

// The page the contents command opens.
inline constexpr char kHelpContentsPage[] = "index.html";

struct HelpTopic {
    int context;
    const char* page;
};

inline constexpr std::array<HelpTopic, 4> kHelpTopics{{
    {kHelpMainScreen, "main_screen.html"},
    {kHelpTitleDialog, "titles.html"},
    {kHelp3D, "view3d.html"},
    {kHelpDegreeList, "degree.html"},
}};

// The page of `context`, or nullptr when no topic has that number.
constexpr const char* HelpTopicPage(int context) {
    for (const HelpTopic& topic : kHelpTopics)
        if (topic.context == context) return topic.page;
    return nullptr;
}

// The dynamic property that carries a control's help context.
inline constexpr char kHelpContextProperty[] = "helpContext";

}  // namespace zorvell::ui
