#pragma once
// The serial device of the platform the program is built for; the front ends name only this one.
#ifdef _WIN32
#include "core/transport/Win32SerialDevice.h"
namespace tavik {
using SystemSerialDevice = Win32SerialDevice;
}
#else
#include "core/transport/PosixSerialDevice.h"
namespace tavik {
using SystemSerialDevice = PosixSerialDevice;
}
#endif
