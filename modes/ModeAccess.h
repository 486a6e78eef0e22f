// The mode operations on a set of kernels given rather than those in force:
// for the tests, the fuzz targets and the self-test, which run each kernel in
// turn without changing what any other thread runs on.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <twofish/Cmac.h>
#include <twofish/Ctr.h>
#include <twofish/Gcm.h>
#include <twofish/Ocb.h>
#include <twofish/Xts.h>
#include "modes/CoreKernels.h"

namespace Twofish::Modes {

struct TModeAccess {
  using In = std::span<const std::uint8_t>;
  using Out = std::span<std::uint8_t>;

  static void Apply(TCtr& C, const TKernelSet& K, In Data, Out Result) { C.ApplyWith(K, Data, Result); }

  static void Seal(const TGcm& G, const TKernelSet& K, In Nonce, In Ad, In Plain, Out Result) {
    G.SealWith(K, Nonce, Ad, Plain, Result);
  }
  static bool Open(const TGcm& G, const TKernelSet& K, In Nonce, In Ad, In Sealed, Out Result) {
    return G.OpenWith(K, Nonce, Ad, Sealed, Result);
  }

  static void Seal(const TOcb& O, const TKernelSet& K, In Nonce, In Ad, In Plain, Out Result) {
    O.SealWith(K, Nonce, Ad, Plain, Result);
  }
  static bool Open(const TOcb& O, const TKernelSet& K, In Nonce, In Ad, In Sealed, Out Result) {
    return O.OpenWith(K, Nonce, Ad, Sealed, Result);
  }

  static void Encrypt(const TXts& X, const TKernelSet& K, In Tweak, In Data, Out Result) {
    X.EncryptWith(K, Tweak, Data, Result);
  }
  static void Decrypt(const TXts& X, const TKernelSet& K, In Tweak, In Data, Out Result) {
    X.DecryptWith(K, Tweak, Data, Result);
  }
  static void EncryptSector(const TXts& X, const TKernelSet& K, std::uint64_t Sector, In Data, Out Result) {
    X.EncryptSectorWith(K, Sector, Data, Result);
  }
  static void DecryptSector(const TXts& X, const TKernelSet& K, std::uint64_t Sector, In Data, Out Result) {
    X.DecryptSectorWith(K, Sector, Data, Result);
  }

  static void Update(TCmac& M, const TKernelSet& K, In Data) { M.UpdateWith(K, Data); }
  static std::array<std::uint8_t, TCmac::TagSize> Final(TCmac& M, const TKernelSet& K) { return M.FinalWith(K); }
};

}  // namespace Twofish::Modes
