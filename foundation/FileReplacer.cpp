#include "foundation/FileReplacer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"

SPIRELLE_REGISTER_CLASS(XFileReplacer)

namespace {

std::atomic<FileReplacerRenameFunction> gRenameFunction{nullptr};
std::atomic<FileReplacerFaultFunction> gFaultFunction{nullptr};

bool Fails(FileReplacerStep step) {
  FileReplacerFaultFunction f = gFaultFunction.load();
  return f != nullptr && f(step);
}

int RenameInPlace(const char* from, const char* to) {
  if (Fails(FileReplacerStep::kRename)) return -1;
  FileReplacerRenameFunction f = gRenameFunction.load();
  return f ? f(from, to) : std::rename(from, to);
}

// The POSIX path of a file object as bytes; empty when it has none.
std::string PathOf(const CFileSystemObject* object) {
  SizedBlock block = nullptr;
  std::string path;
  if (object && object->GetPOSIXPathBlock(&block) == 0 && block) path = static_cast<const char*>(block);
  DisposeBlock(block);
  return path;
}

bool SplitPath(const std::string& path, std::string* folder, std::string* name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 >= path.size()) return false;
  *folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  *name = path.substr(slash + 1);
  return true;
}

// Makes the folder's entries durable (the new name after a rename).
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A temporary beside the target is named "." + the target's name (at most
// 200 bytes of it, to keep the whole name within the file system's limit of
// 255) + ".saving-" + the six letters or digits mkostemp chooses.
constexpr size_t kTemporaryNameLimit = 200;
constexpr size_t kTemporaryRandomLength = 6;

std::string TemporaryPrefix(std::string name) {
  if (name.size() > kTemporaryNameLimit) name.resize(kTemporaryNameLimit);
  return "." + name + ".saving-";
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return (folder == "/" ? std::string() : folder) + "/" + name;
}

// Whether the descriptor is the file that the path names now.
bool IsNamedBy(int fd, const std::string& path) {
  struct stat opened, named;
  return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// Creates a new, empty, uniquely named dot file beside the target; its path
// goes to *path. False when none can be made.
bool CreateTemporaryBeside(const std::string& targetPath, std::string* path) {
  std::string folder, name;
  if (!SplitPath(targetPath, &folder, &name)) return false;
  std::string pattern = InFolder(folder, TemporaryPrefix(name)) + std::string(kTemporaryRandomLength, 'X');
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  *path = pattern;
  return true;
}

bool IsTemporaryName(const std::string& entry, const std::string& prefix) {
  if (entry.size() != prefix.size() + kTemporaryRandomLength || entry.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (size_t i = prefix.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// A save holds its temporary open, and locked (flock), from the moment it
// opens it until the temporary has taken the target's place; the kernel
// drops the lock when the process ends, however it ends. So a temporary of
// the target's pattern that this process can lock is one a killed save left
// behind, and nothing else would ever remove it. Only regular files of
// exactly the pattern are looked at; on a file system without these locks
// nothing is removed.
void RemoveStaleTemporaries(const std::string& targetPath) {
  std::string folder, name;
  if (!SplitPath(targetPath, &folder, &name)) return;
  const std::string prefix = TemporaryPrefix(name);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const struct dirent* entry = readdir(dir))
    if (IsTemporaryName(entry->d_name, prefix)) stale.emplace_back(entry->d_name);
  closedir(dir);
  for (const std::string& candidate : stale) {
    const std::string path = InFolder(folder, candidate);
    // Never blocks: not on a special file, not on a lock.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 && IsNamedBy(fd, path))
      unlink(path.c_str());
    close(fd);
  }
}

}  // namespace

void SetFileReplacerRenameFunction(FileReplacerRenameFunction function) { gRenameFunction.store(function); }

void SetFileReplacerFaultFunction(FileReplacerFaultFunction function) { gFaultFunction.store(function); }

XFileReplacer::XFileReplacer() : itsTarget(new CFileSystemObject), itsTemporary(new CDataFile) {}

XFileReplacer::~XFileReplacer() {
  ReleaseWriter();
  if (itsState == kTemporaryCreated || itsState == kTemporaryOpen) DiscardTemporary();
  delete itsTemporary;
  delete itsTarget;
}

bool XFileReplacer::RemoveTemporaryFile() {
  if (itsTemporaryPath.empty()) return false;
  const bool removed = unlink(itsTemporaryPath.c_str()) == 0 || errno == ENOENT;
  if (removed) itsTemporaryPath.clear();
  return removed;
}

// The stream lets go of the temporary (delivering what it still buffers while
// the file is open), so that it never touches the file object afterwards.
void XFileReplacer::ReleaseWriter() {
  XFileReader* writer = itsWriter;
  itsWriter = nullptr;
  if (!writer) return;
  writer->WatchAttachment(nullptr);
  try {
    writer->AttachFile(nullptr);
  } catch (...) {
  }
}

void XFileReplacer::DiscardTemporary() {
  ReleaseWriter();
  if (!itsTemporary) return;
  if (itsState == kTemporaryOpen) itsTemporary->Close();
  // Never the old target itself: only a separate temporary, or a target file
  // this replacer created for a first save.
  if (itsSeparate || itsCreatedTarget) RemoveTemporaryFile();
}

void XFileReplacer::SetTarget(const CFileSystemObject* fileOrFolder, const xCFStringHandler* name) {
  if (!itsTarget) return;
  if (name && !name->IsEmpty())
    itsTarget->SetToChildOf(fileOrFolder, name);
  else
    itsTarget->CopyFrom(fileOrFolder);
  itsState = kTargetSet;
}

void XFileReplacer::GetTarget(CFileSystemObject* object) const {
  if (object && itsTarget) object->CopyFrom(itsTarget);
}

void XFileReplacer::GetTemporary(CFileSystemObject* object) const {
  if (object && itsTemporary) object->CopyFrom(itsTemporary);
}

bool XFileReplacer::BeginWrite(XFileReader* reader, bool /*hidden*/, bool useTemporary) {
  if (itsState == kTemporaryCreated || itsState == kTemporaryOpen) DiscardTemporary();
  ReleaseWriter();
  itsState = kIdle;
  itsSeparate = itsCreatedTarget = false;
  itsTemporaryPath.clear();
  if (!itsTarget || !itsTemporary) return false;
  if (itsTemporary->IsOpen()) itsTemporary->Close();

  itsTargetPath = PathOf(itsTarget);
  if (itsTargetPath.empty()) return false;
  itsTemporary->CopyFrom(itsTarget);
  RemoveStaleTemporaries(itsTargetPath);

  if (itsTarget->Exists() && useTemporary) {
    // Open and locked from here until it takes the target's place (see
    // RemoveStaleTemporaries). Until the lock is taken another save of the
    // same target may take the new file for a stale one and remove it; a
    // temporary that is not the file of its name once open is made again.
    for (int attempt = 0;; ++attempt) {
      std::string path;
      if (Fails(FileReplacerStep::kCreate) || !CreateTemporaryBeside(itsTargetPath, &path)) return false;
      itsTemporaryPath = path;
      itsSeparate = true;
      if (itsTemporary->SetFromPOSIXPath(path.c_str()) != 0 || !itsTemporary->Exists()) {
        RemoveTemporaryFile();
        return false;
      }
      itsState = kTemporaryCreated;
      if (Fails(FileReplacerStep::kOpen) || itsTemporary->Open(kOpenReadWrite) != 0) return false;
      const int fd = itsTemporary->GetFileDescriptor();
      // The data file's Open takes this lock already; asked again on the
      // same open file it is only confirmed, and taken should Open not.
      static_cast<void>(flock(fd, LOCK_EX | LOCK_NB));
      if (IsNamedBy(fd, path)) break;
      itsTemporary->Close();
      itsTemporaryPath.clear();
      if (attempt == 3) return false;
    }
  } else if (!itsTemporary->Exists()) {
    // A first save writes the target directly; the file is created here.
    if (Fails(FileReplacerStep::kCreate)) return false;
    itsTemporary->CreateEmptyFile();
    if (!itsTemporary->Exists()) return false;
    itsCreatedTarget = true;
    itsTemporaryPath = itsTargetPath;
  }
  itsState = kTemporaryCreated;

  if (!itsTemporary->IsOpen() && !Fails(FileReplacerStep::kOpen)) itsTemporary->Open(kOpenReadWrite);
  if (!itsTemporary->IsOpen()) return false;
  itsState = kTemporaryOpen;

  if (reader) {
    reader->AttachFile(itsTemporary);
    itsWriter = reader;
    reader->WatchAttachment(&itsWriter);
  }
  return true;
}

bool XFileReplacer::FinishWrite(bool commit, bool keepAttributes, const host::Image* icon) {
  const int32_t state = itsState;
  itsState = kFinished;
  if (!itsTarget || !itsTemporary) return false;
  if (state != kTemporaryCreated && state != kTemporaryOpen) return false;

  // The data must be on the disk before it may take the old file's place:
  // first what the stream still buffers, then the file itself.
  bool durable = true;
  if (itsWriter && commit) {
    try {
      if (Fails(FileReplacerStep::kFlush)) throw std::runtime_error("flush");
      itsWriter->FlushWrites();
    } catch (...) {
      durable = false;  // a failed write: the old file must stay
    }
  }
  ReleaseWriter();
  if (itsTemporary->IsOpen()) {
    if (commit && durable)
      durable = !Fails(FileReplacerStep::kSync) && fsync(itsTemporary->GetFileDescriptor()) == 0;
    // A separate temporary about to be committed stays open, and so locked,
    // until it has taken the target's place: no other save may take it for
    // a stale one meanwhile.
    if (!(itsSeparate && commit && durable)) itsTemporary->Close();
  }
  if (!itsTemporary->Exists()) {
    itsTemporary->Close();
    return false;
  }

  if (!commit || !durable) {
    if (itsSeparate || itsCreatedTarget) RemoveTemporaryFile();
    return false;
  }

  if (!itsSeparate) {
    // Written in place.
    itsCreatedTarget = false;
    if (icon != nullptr) itsTarget->SetIcon(*icon);
    return true;
  }

  // The old file keeps its permissions and, when asked, its attributes: both
  // are given to the new file before it takes the old one's place.
  struct stat old;
  const bool hadOld = stat(itsTargetPath.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  FileAttributes attributes;
  const bool keep = hadOld && keepAttributes && itsTarget->GetAttributes(&attributes) == 0;
  if (hadOld) chmod(itsTemporaryPath.c_str(), old.st_mode & 07777);
  if (keep) itsTemporary->SetAttributes(&attributes);

  const bool renamed = RenameInPlace(itsTemporaryPath.c_str(), itsTargetPath.c_str()) == 0;
  if (!renamed) RemoveTemporaryFile();
  itsTemporary->Close();
  if (!renamed) return false;
  itsTemporaryPath.clear();
  std::string folder, name;
  if (SplitPath(itsTargetPath, &folder, &name)) SyncFolder(folder);

  itsTarget->SetFromPOSIXPath(itsTargetPath.c_str());
  itsTemporary->CopyFrom(itsTarget);
  const bool exists = itsTarget->Exists();
  if (exists && icon != nullptr) itsTarget->SetIcon(*icon);
  return exists;
}
