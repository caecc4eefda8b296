#include "sim/ModemSetup.h"

namespace tavik::sim {

Key PasswordKey(std::string_view password1251) {
    Key key = kNullKey;
    for (std::size_t i = 0; i < key.size() && i < password1251.size(); ++i)
        key[i] = uint8_t(password1251[i]);
    return key;
}

Profile DefaultSimProfile(uint16_t id) {
    Profile p;
    // 433.920 MHz, a frequency these modems usually leave the factory with.
    SetDefaultProfile(p, id, -416, -416);
    ResetFilters(p);
    p.TxDelay = 10;
    p.RssiThr = 20;
    p.PowerCal = {0x10, 0x18, 0x22, 0x30, 0x3C, 0x48, 0x52, 0x5E};
    p.Phase = 0x1B;
    p.Gain = 0xD3;
    return p;
}

}  // namespace tavik::sim
