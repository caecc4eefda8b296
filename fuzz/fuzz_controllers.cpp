// The controller list file: any plaintext sealed under the null key loads without harm, and a list that
// opened saves and loads back to the same entries.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/access/ControllerList.h"
#include "core/data/AtomicFile.h"
#include "core/protocol/Auth.h"
#include "core/protocol/Seal.h"

namespace {

std::string ScratchFile(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/tavik-fuzz-" + std::to_string(::getpid()) + "-" + name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavik;
    if (size > 70000)
        return 0;
    static const std::string sealedPath = ScratchFile("idList.ini");
    static const std::string savedPath = ScratchFile("saved.ini");
    std::vector<uint8_t> area(SealedLength(size));
    std::copy(data, data + size, area.begin());
    const std::size_t sealed = SealRemote(kNullKey, area.data(), size);
    if (!WriteFileAtomically(sealedPath, area.data(), sealed, FileMode::OwnerOnly))
        return 0;

    ControllerList list(sealedPath);
    const auto loaded = list.Load();
    if (loaded != ControllerList::LoadResult::Opened && loaded != ControllerList::LoadResult::Partial)
        return 0;
    const std::string plain = list.Plaintext();
    ControllerList copy(savedPath);
    std::remove(savedPath.c_str());
    copy.Load();
    for (int i = 0; i < list.count(); ++i) {
        if (!copy.Add(list.Name(i), list.Password(i), uint16_t(list.Id(i))))
            return 0;  // an entry the dialogs would refuse (a clash, a name the file cannot hold)
    }
    if (!copy.Save())
        return 0;
    ControllerList back(savedPath);
    if (back.Load() != ControllerList::LoadResult::Opened || back.Plaintext() != copy.Plaintext())
        __builtin_trap();
    return 0;
}
