/* Preloaded into bindfs (LD_PRELOAD) by the tests' FUSE views that keep no extended attribute
   (support/fuse_view.h): every write of an attribute bindfs passes on to the folder is answered
   as done and nothing is written, as a FUSE file system may answer, so the view shows a mark
   written through it nowhere, not even through itself. */

#include <sys/types.h>

int lsetxattr(const char* path, const char* name, const void* value, size_t size, int flags) {
    (void)path;
    (void)name;
    (void)value;
    (void)size;
    (void)flags;
    return 0;
}

int setxattr(const char* path, const char* name, const void* value, size_t size, int flags) {
    return lsetxattr(path, name, value, size, flags);
}
