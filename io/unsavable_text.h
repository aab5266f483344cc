#pragma once
// The texts of a save that a data file cannot hold as they are: the chart's
// title lines and axis titles. A character code page 932 lacks comes back as
// "?" or a look-alike; and the file's layout drops the blanks around a value,
// a pair of quotation marks around it and what lies beyond its first 2047
// bytes. Found before anything is written, so that the user can be asked.

#include "io/cp932.h"
#include "io/data_file.h"

#include <string>
#include <vector>

namespace zorvell {

struct UnsavableText {
    enum class Place { TitleLine, BottomAxisTitle, LeftAxisTitle };
    Place place = Place::TitleLine;
    int line = 0;  // of the main title, from 0
    std::string text;  // as the save was given it
    std::string stored;  // as reading the file gives it back
    std::vector<Cp932Miss> misses;  // its characters that code page 932 lacks
};

// What reading a text value of a data file gives back after `text` was
// written into it.
std::string StoredValueText(std::string_view text);

// Every title of the state that the file would not give back as it is, in
// the order of the file: the main title's lines, the x-axis title, the
// y-axis title.
std::vector<UnsavableText> FindUnsavableTexts(const DataFileState& state);

// Where the user finds the text: "主題 2 行目", "X軸ﾀｲﾄﾙ", "Y軸ﾀｲﾄﾙ".
std::string PlaceName(const UnsavableText& text);

// One line that names the place and what the file makes of the text: each
// character it lacks once, with what it becomes ("「²」→「?」"), and where
// more is lost than those characters, the text as it will be kept.
std::string DescribeUnsavable(const UnsavableText& text);

// The state's titles as the file will hold them.
void UseStoredTexts(DataFileState& state, const std::vector<UnsavableText>& texts);

}  // namespace zorvell
