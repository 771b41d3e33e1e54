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
  // %1 the game folder: another installation or restore holds it.
  MessageFolderBusy,
  // %1 the folder as typed: not a full path.
  MessageRelativeFolder,
  // %1 the game folder, %2 what the installation needs, %3 what is free.
  MessageNoRoom,
  // %1 the car, %2 the date of an installation that was cut off (the
  // program was ended or the computer went off) and is undone first.
  MessageInterruptedUndone,
  // Why a package file cannot be installed: it is there but holds nothing.
  MessageEmptyFile,
  kMessageCount
};

const char* MessageText(Language language, Message message);

// `text` with each %1 ... %9 replaced by that argument (%1 the first);
// a % before anything else, or before a number without an argument, stays.
std::string Format(std::string_view text, std::initializer_list<std::string_view> args);

// A number of bytes as the language writes it, in MB with one decimal
// ("12,5 MB", "12.5 MB", "12,5 Mo").
std::string ShownSize(Language language, unsigned long long bytes);

}  // namespace i18n
