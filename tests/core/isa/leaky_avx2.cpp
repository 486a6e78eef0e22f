// The faults the instruction-set check is there to catch: an inline
// function and an inline constant that the linker may take from this object
// for every other one.
namespace Twofish::Core::Kernels {

inline int Leaked(int x) { return x * 3; }
inline constexpr int Table[4] = {1, 2, 3, 4};

int LeakyEntry(int x) { return Leaked(x) + Table[x & 3]; }

}  // namespace Twofish::Core::Kernels
