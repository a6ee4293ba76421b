// A small disk that fills up. As root it is a real tmpfs, mounted in a
// mount namespace of the test process's own, so that no mount outlives the
// test whatever way it ends; otherwise the headless backend's disk room
// stands in for it (writes of the program under test fail as on a full disk,
// child programs are not limited).
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

class SmallDisk {
 public:
  static constexpr size_t kPage = 4096;  // the unit a tmpfs counts its room in

  // The room a file of `bytes` takes, in pages.
  static size_t Pages(size_t bytes) { return (bytes + kPage - 1) / kPage; }

  SmallDisk() = default;
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() { Unmount(); }

  // True when this process may mount a tmpfs of its own.
  static bool CanMount() {
    static const bool can = [] {
      if (geteuid() != 0) return false;
      if (unshare(CLONE_NEWNS) != 0) return false;
      // Mounts made from here on stay in this process's namespace.
      if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
      // A container may allow the namespace but not a tmpfs in it.
      char probe[] = "/tmp/kelvue-mount-XXXXXX";
      if (!mkdtemp(probe)) return false;
      const bool mounted = mount("tmpfs", probe, "tmpfs", MS_NOSUID | MS_NODEV, "size=4096") == 0;
      if (mounted) umount2(probe, MNT_DETACH);
      rmdir(probe);
      return mounted;
    }();
    return can;
  }

  // Mounts a tmpfs of `bytes` (a multiple of kPage) on `dir`, which is
  // created. False when that cannot be done here.
  bool Mount(const std::string& dir, size_t bytes) {
    if (!CanMount()) return false;
    std::filesystem::create_directories(dir);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) return false;
    dir_ = dir;
    return true;
  }

  // Gives the mounted disk `bytes` (a multiple of kPage), keeping its files:
  // room made while a program runs.
  bool Resize(size_t bytes) const {
    const std::string options = "size=" + std::to_string(bytes);
    return !dir_.empty() && mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }

  void Unmount() {
    if (dir_.empty()) return;
    umount2(dir_.c_str(), MNT_DETACH);
    dir_.clear();
  }

  // Fills the disk with a file `name` until no byte more fits.
  void Fill(const std::string& name = "FILLER.BIN") const {
    FILE* f = std::fopen((dir_ + "/" + name).c_str(), "wb");
    if (!f) return;
    static const char block[kPage] = {};
    while (std::fwrite(block, 1, sizeof block, f) == sizeof block && std::fflush(f) == 0) {
    }
    // The last partial block, byte by byte.
    std::setvbuf(f, nullptr, _IONBF, 0);
    while (std::fputc(0, f) != EOF) {
    }
    std::fclose(f);
  }

  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_;
};
