// Texts of the messages about the game folder and the progress of an
// installation, in the four languages. Unlike the text slots they are not
// shown on a page, so nothing rewrites them on a switch: each is taken in
// the current language when it is shown. %1, %2 ... stand for what Format
// puts in.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "i18n/Texts.h"

namespace i18n {

enum Message {
  // %1 the folder, %2 the game's program files, %3 its data folders; a
  // yes/no question.
  MessageForeignFolder,
  // %1 the running programs of the game folder.
  MessageGameRunning,
  // %1 the file being copied.
  MessageCopying,
  // %1 the virtual store's folder, %2 the files there, %3 the backup folder;
  // a yes/no question.
  MessageHiddenCopies,
  // Heading of the list of hidden copies that could not be moved.
  MessageMoveFailed,
  kMessageCount
};

const char* MessageText(Language language, Message message);

// `text` with each %1 ... %9 replaced by that argument (%1 the first);
// a % before anything else, or before a number without an argument, stays.
std::string Format(std::string_view text, std::initializer_list<std::string> args);

}  // namespace i18n
