// The first parallel printer: the lpt1 entry of the drive map, written in
// raw bytes and appended.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "pc/machine.h"

namespace pc {

using detail::M;

namespace {

constexpr size_t kPrinterBuffer = 1 << 16;

bool OpenPrinter() {
  auto& m = M();
  if (m.printerFd >= 0) return true;
  // Non-blocking open: a FIFO nobody reads is a printer that is off line.
  const int fd = open(m.printerPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  m.printerFd = fd;
  return true;
}

}  // namespace

int PrinterFlush() {
  auto& m = M();
  if (m.printerFailed) {
    m.printerFailed = false;
    m.printerBuffer.clear();
    return kDeviceWriteFault;
  }
  if (m.printerBuffer.empty()) return kOk;
  std::string& buf = m.printerBuffer;
  size_t done = 0;
  int result = kOk;
  if (!OpenPrinter()) {
    result = kDeviceWriteFault;
  } else {
    while (done < buf.size()) {
      const ssize_t n = write(m.printerFd, buf.data() + done, buf.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        result = kDeviceWriteFault;
        break;
      }
      done += static_cast<size_t>(n);
    }
  }
  // What the printer did not take is lost, as paper in a printer switched off.
  buf.clear();
  return result;
}

int PrinterClose() {
  auto& m = M();
  const int result = PrinterFlush();
  if (m.printerFd >= 0 && close(m.printerFd) != 0 && result == kOk) {
    m.printerFd = -1;
    return kDeviceWriteFault;
  }
  m.printerFd = -1;
  return result;
}

void detail::FlushPrinterBeforeWait() {
  // A failure found here is reported by the next printer operation.
  if (PrinterFlush() != kOk) M().printerFailed = true;
}

int PrinterWrite(std::string_view bytes) {
  auto& m = M();
  detail::CheckBreak();
  if (m.printerFailed) return PrinterFlush();
  if (m.printerFd < 0 && !OpenPrinter()) return kDeviceWriteFault;
  m.printerBuffer.append(bytes);
  if (m.printerBuffer.size() >= kPrinterBuffer) return PrinterFlush();
  return kOk;
}

}  // namespace pc
