// The messages every disk-writing job shares: why the write guard refused a disk, where a write
// stopped, and what the kernel said about the partition table afterwards.
#pragma once

#include <string>

#include "operations/job_message.h"
#include "service/write_guard.h"
#include "texts/language.h"

namespace vartena::operations {

// "WRITING TO THE DISK IS REFUSED" with the refusal's text and what it found.
JobMessage refusalMessage(service::WriteRefusal refusal, const std::string& detail, texts::UiLanguage lang);
// The refusal's text alone.
const char* refusalText(service::WriteRefusal refusal, texts::UiLanguage lang);

// "The write stopped at LBA x, system error code y".
std::string writeStoppedLine(const service::WriteFailure& failure, texts::UiLanguage lang);
// The low-level write error message with that line under it.
JobMessage lowLevelWriteMessage(const service::WriteFailure& failure, texts::UiLanguage lang);

// What the user is told after the writes: nothing when the table was not touched or the device
// is an image file; that the kernel re-read the table; or, when it refused, to re-plug the disk.
std::string tableRereadLine(disk::TableReread table, texts::UiLanguage lang);

}  // namespace vartena::operations
