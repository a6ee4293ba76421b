// A stand-in for the unzip tool in the install tests: `fake_unzip -o X:\NAME`.
// The "archive" is a text file of lines: "NAME TEXT" writes TEXT into NAME
// in the working directory, "exit N" ends with N once the files are written.
// Each start appends one line to $HOME/unzip.log: the working directory, the
// program's own name and the arguments.
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// X:\DIR\NAME through the drive map of the tests: ~/.dosdevices/x: is a link
// or a folder; exact spelling, as the tests write it.
std::string HostName(const std::string& home, const std::string& dos) {
  if (dos.size() < 3 || dos[1] != ':') return dos;
  std::string host = home + "/.dosdevices/" + static_cast<char>(std::tolower(static_cast<unsigned char>(dos[0]))) + ":";
  if (dos[0] == 'C' || dos[0] == 'c') {
    if (access(host.c_str(), F_OK) != 0) host = home;
  }
  for (size_t i = 2; i < dos.size(); ++i) host += dos[i] == '\\' ? '/' : dos[i];
  return host;
}

}  // namespace

int main(int argc, char** argv) {
  const char* homeVar = std::getenv("HOME");
  const std::string home = homeVar ? homeVar : "/tmp";
  char cwd[4096];
  const std::string here = getcwd(cwd, sizeof cwd) ? cwd : "?";
  {
    std::ofstream log(home + "/unzip.log", std::ios::app);
    log << here << " " << argv[0];
    for (int i = 1; i < argc; ++i) log << " " << argv[i];
    log << "\n";
  }
  if (argc != 3 || std::string(argv[1]) != "-o") return 10;
  std::ifstream archive(HostName(home, argv[2]));
  if (!archive) return 9;
  int code = 0;
  std::string line;
  while (std::getline(archive, line)) {
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    const std::string name = line.substr(0, blank), text = line.substr(blank + 1);
    if (name == "exit") {
      code = std::atoi(text.c_str());
    } else {
      std::ofstream out(name, std::ios::binary | std::ios::trunc);
      out << text;
      if (!out) return 8;
    }
  }
  return code;
}
