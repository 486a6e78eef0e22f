// 16-round encryption and decryption of one block, two rounds per pass so the
// words never swap places.
#include "core/math/BlockCipher.h"

#include "core/math/Rounds.h"

namespace Twofish::Core {

void EncryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out) {
  const std::uint32_t* K = Key.SubKeys;
  Rounds::Words x[1] = {{In.w[0] ^ K[0], In.w[1] ^ K[1], In.w[2] ^ K[2], In.w[3] ^ K[3]}};
  Rounds::EncryptRounds<1>(Key, x);
  Out.w[0] = x[0][2] ^ K[4];
  Out.w[1] = x[0][3] ^ K[5];
  Out.w[2] = x[0][0] ^ K[6];
  Out.w[3] = x[0][1] ^ K[7];
}

void DecryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out) {
  const std::uint32_t* K = Key.SubKeys;
  Rounds::Words x[1];
  x[0][2] = In.w[0] ^ K[4];
  x[0][3] = In.w[1] ^ K[5];
  x[0][0] = In.w[2] ^ K[6];
  x[0][1] = In.w[3] ^ K[7];
  Rounds::DecryptRounds<1>(Key, x);
  for (int i = 0; i < 4; ++i) Out.w[i] = x[0][i] ^ K[i];
}

}  // namespace Twofish::Core
