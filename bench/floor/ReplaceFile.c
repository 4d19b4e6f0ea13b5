/* The floor a command that writes a file is held against: a process that
 * replaces PATH with BYTES bytes the safe way (a new file beside it with the
 * old one's mode, then a rename over it), and with "sync" also syncs the file
 * before the rename and the folder after it. What this costs is the file
 * system's, whatever program writes.
 *
 *   floor_replace_file PATH BYTES [sync]
 */
#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const char* target = argv[1];
    const size_t size = (size_t)strtoul(argv[2], NULL, 10);
    const int sync = argc > 3 && strcmp(argv[3], "sync") == 0;

    struct stat existing;
    const int exists = stat(target, &existing) == 0;
    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.%d.tmp", target, (int)getpid());
    const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return 1;
    if (exists)
        fchmod(fd, existing.st_mode & 07777);
    char* bytes = calloc(size > 0 ? size : 1, 1);
    if (write(fd, bytes, size) != (ssize_t)size)
        return 1;
    if (sync && fsync(fd) != 0)
        return 1;
    if (close(fd) != 0 || rename(temporary, target) != 0)
        return 1;
    if (sync) {
        char folder[4096];
        snprintf(folder, sizeof folder, "%s", target);
        const int dir = open(dirname(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || fsync(dir) != 0)
            return 1;
        close(dir);
    }
    free(bytes);
    return 0;
}
