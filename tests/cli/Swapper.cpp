// swapper A B: exchanges the names A and B, atomically, over and over until
// it is killed, to race a run that checks one of them. Exits 3 at once where
// the file system cannot exchange names, so the caller can skip.
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int Argc, char** Argv) {
  if (Argc != 3) {
    std::fprintf(stderr, "usage: swapper A B\n");
    return 2;
  }
  // Ready once the first exchange went through.
  if (renameat2(AT_FDCWD, Argv[1], AT_FDCWD, Argv[2], RENAME_EXCHANGE) != 0) {
    std::perror("swapper");
    return errno == EINVAL || errno == ENOSYS ? 3 : 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  for (;;) renameat2(AT_FDCWD, Argv[1], AT_FDCWD, Argv[2], RENAME_EXCHANGE);
}
