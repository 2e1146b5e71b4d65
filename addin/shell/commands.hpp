// The router's command table: every caption of the bar's buttons and what it runs. This file
// and commands.cpp are the one place where a command is wired to the bar.
#pragma once

#include <string>
#include <string_view>

namespace calcbridge {

class Connect;

struct RoutedCommand {
    std::string_view caption;
    // Nothing: the command is not part of this build yet, and a click says so.
    void (*run)(Connect& addin);
};

// The command whose caption equals this one as a whole string, or nothing.
const RoutedCommand* FindRoutedCommand(std::string_view caption);
// Every routed caption, in the bar's order.
std::string_view RoutedCaption(int index);
int RoutedCommandCount();

// The commands of the combo boxes and the sketch buttons.
void RunInsertAnnotation(Connect& addin);
void RunInsertVariableName(Connect& addin, const std::string& text);
void RunInsertSketch(Connect& addin, const std::string& caption);
// "新建工程".
void OpenNewProjectDialog(Connect& addin);

// The notice a command not yet in this build shows.
void ShowPendingNotice(Connect& addin, std::string_view caption);

}  // namespace calcbridge
