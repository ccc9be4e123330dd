#pragma once
// The disc in the drive as the detail dialogs take it (their CD mode): the identifiers and the
// disc entry the CD player holds, with each track's length from the table of contents.
#include "dialogs/DiscInDrive.h"

namespace sonarium {

class CDinfo;

DiscInDrive DiscInDriveOf(const CDinfo& info);

}  // namespace sonarium
