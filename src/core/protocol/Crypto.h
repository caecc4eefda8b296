#pragma once
// What the link and the controller list need from the system's crypto library besides the digest and the
// cipher: wiping secrets so that the compiler cannot leave the stores out.

#include <cstddef>

namespace tavik {

// Overwrites size bytes at data with zeros, in a way the optimiser keeps.
void SecureCleanse(void* data, std::size_t size);

}  // namespace tavik
