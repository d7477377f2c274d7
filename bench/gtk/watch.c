/* Starts a program and reports how long it took until a top-level window whose title begins with
 * a given text was mapped, and the program's peak resident memory.
 *
 *   watch TITLE-PREFIX PROGRAM [ARGS...]   prints "<milliseconds> <peak KiB>"
 *
 * The clock starts right before the fork. After the map the program is given a moment to paint,
 * then stopped; its peak memory comes from wait4's resource usage. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int TitleStartsWith(Display* d, Window w, const char* prefix) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom names[2] = {XInternAtom(d, "_NET_WM_NAME", False), XA_WM_NAME};
  for (int i = 0; i < 2; ++i) {
    Atom type;
    int format;
    unsigned long n, rest;
    unsigned char* value = NULL;
    if (XGetWindowProperty(d, w, names[i], 0, 1024, False, i == 0 ? utf8 : AnyPropertyType, &type,
                           &format, &n, &rest, &value) == Success &&
        value) {
      int match = strncmp((const char*)value, prefix, strlen(prefix)) == 0;
      XFree(value);
      if (match) return 1;
    }
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: watch TITLE-PREFIX PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "watch: no display\n");
    return 2;
  }
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  const double start = Now();
  pid_t pid = fork();
  if (pid == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  double mapped = -1;
  while (mapped < 0) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && TitleStartsWith(d, e.xmap.window, argv[1])) {
        mapped = Now() - start;
        break;
      }
    }
    if (mapped >= 0) break;
    if (Now() - start > 20000 || waitpid(pid, NULL, WNOHANG) == pid) {
      fprintf(stderr, "watch: %s never mapped its window\n", argv[2]);
      kill(pid, SIGKILL);
      return 1;
    }
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(d), &fds);
    struct timeval tv = {0, 100000};
    select(ConnectionNumber(d) + 1, &fds, NULL, NULL, &tv);
  }
  usleep(300000);
  kill(pid, SIGTERM);
  int status;
  struct rusage ru;
  wait4(pid, &status, 0, &ru);
  printf("%.1f %ld\n", mapped, ru.ru_maxrss);
  return 0;
}
