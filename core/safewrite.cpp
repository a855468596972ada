#include "core/safewrite.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zt {

std::filesystem::path pathFromUtf8(std::string_view path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

namespace {

namespace fs = std::filesystem;

// The system's calls for one open file, the same on every system.
#ifdef _WIN32
int openNew(const fs::path& p) {
  return _wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
long writeSome(int fd, const char* data, std::size_t size) {
  return _write(fd, data, unsigned(size > 0x40000000 ? 0x40000000 : size));
}
int syncFile(int fd) { return _commit(fd); }
int closeFile(int fd) { return _close(fd); }
// Replaces the target in one step, as rename does elsewhere.
void replaceWith(const fs::path& from, const fs::path& to, std::error_code& ec) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) ec.clear();
  else ec.assign(int(GetLastError()), std::system_category());
}
#else
int openNew(const fs::path& p) { return ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }
long writeSome(int fd, const char* data, std::size_t size) { return long(::write(fd, data, size)); }
int syncFile(int fd) { return ::fsync(fd); }
int closeFile(int fd) { return ::close(fd); }
void replaceWith(const fs::path& from, const fs::path& to, std::error_code& ec) { fs::rename(from, to, ec); }
#endif

std::string systemReason(int error) { return std::generic_category().message(error); }

// Where the bytes go: the file a symbolic link names (followed to its end,
// relative links against the link's folder), or the path itself.
fs::path finalTarget(fs::path target, std::error_code& ec) {
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
    const fs::path to = fs::read_symlink(target, ec);
    if (ec) return target;
    target = to.is_absolute() ? to : target.parent_path() / to;
  }
  return target;
}

bool writable(const fs::path& p) {
#ifdef _WIN32
  return (fs::status(p).permissions() & fs::perms::owner_write) != fs::perms::none;
#else
  return ::access(p.c_str(), W_OK) == 0;
#endif
}

}  // namespace

bool writeWhole(const std::string& path, const std::string& bytes, std::string* reason) {
  auto fail = [reason](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  if (path.empty()) return fail("no file name");
  std::error_code ec;
  const fs::path target = finalTarget(pathFromUtf8(path), ec);
  const fs::file_status existing = fs::status(target, ec);
  const bool exists = fs::exists(existing);
  // The reason in the words the system gives for the same refusal (EISDIR).
  if (fs::is_directory(existing)) return fail(std::error_code(EISDIR, std::generic_category()).message());
  if (exists && !writable(target)) return fail("the existing file is not writable");

  // The temporary file beside the target, so that the rename stays on one
  // file system; a name not yet taken.
  fs::path temporary;
  int fd = -1;
  const auto seed = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  for (std::uint64_t attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = target;
    temporary += pathFromUtf8("." + std::to_string((seed + attempt * 7919) % 1000000) + ".part");
    fd = openNew(temporary);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fail(systemReason(errno));

  auto discard = [&](int error) {
    closeFile(fd);
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return fail(systemReason(error));
  };
  // A write that fits only in part (a disk filling up) returns a short
  // count; writing the rest then fails with the system's reason.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long n = writeSome(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return discard(n < 0 ? errno : ENOSPC);
    done += std::size_t(n);
  }
  if (syncFile(fd) != 0) return discard(errno);
  if (closeFile(fd) != 0) {
    const int error = errno;
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return fail(systemReason(error));
  }
  // The target's permissions carry over; a new file has the default ones.
  if (exists) fs::permissions(temporary, existing.permissions(), ec);
  replaceWith(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return fail(ec.message());
  }
  return true;
}

}  // namespace zt
