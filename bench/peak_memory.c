/* Runs a command and writes the largest resident size it reached, in
   kilobytes, to a file:  kelvinos_bench_peak FILE PROGRAM [ARGUMENT ...].
   A process reports the peak of the image it replaced by exec as well, so a
   command started straight from a large benchmark process would report that
   process's size; started from this small one it reports its own. The exit
   status is the command's, or 127 if it could not be started. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s FILE PROGRAM [ARGUMENT ...]\n", argv[0]);
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0)
        return 127;
    if (pid == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) < 0)
        return 127;
    FILE* out = fopen(argv[1], "w");
    if (out) {
        fprintf(out, "%ld\n", usage.ru_maxrss);
        fclose(out);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
