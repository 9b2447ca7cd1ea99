// Pictures for Win32 controls: a top-down 24-bit DIB section made from picture rows.
#pragma once

#include <windows.h>

#include "platform/picture_rows.h"

namespace veldmoor {

// The picture as a bitmap the caller deletes; nullptr when it is empty or too short.
HBITMAP makeBitmap(const PictureRows& picture);

}  // namespace veldmoor
