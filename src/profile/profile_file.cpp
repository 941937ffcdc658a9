/*
 * Loads and saves profile files, turning the file layer's read and write results and the parser's
 * result into values that carry a problem kind and a message naming the file. LoadProfile builds
 * on LoadJson, which reads the bytes into a buffer and parses them; SaveProfile is SaveJson
 * applied to an object. PictureTargetProblem uses LoadJson to refuse a picture path that already
 * holds a JSON object.
 */
#include "profile/profile_file.h"

#include <QFile>
#include <QFileInfo>

#include "profile/file_access.h"

namespace kavrilo::profile {

namespace {

TProfileFileProblem ProblemOf(files::TReadProblem problem) {
  switch (problem) {
    case files::TReadProblem::None:
      // None has no problem of its own; it leaves the switch and reaches the return below.
      break;
    case files::TReadProblem::Missing:
      return TProfileFileProblem::Missing;
    case files::TReadProblem::Folder:
      return TProfileFileProblem::Folder;
    case files::TReadProblem::NotAFile:
      return TProfileFileProblem::NotAFile;
    case files::TReadProblem::TooLarge:
      return TProfileFileProblem::TooLarge;
    case files::TReadProblem::Unreadable:
      return TProfileFileProblem::Unreadable;
  }
  return TProfileFileProblem::None;
}

QString FromSystem(const std::string& text) {
  // Messages from the file layer come in the system's 8-bit encoding.
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

QString Quoted(const QString& path) {
  return u'"' + path + u'"';
}

}  // namespace

TLoadedJson LoadJson(const QString& path) {
  files::TFileBuffer buffer;
  // The buffer is local, so the file's bytes are freed once the document is parsed.
  return LoadJson(path, buffer);
}

TLoadedJson LoadJson(const QString& path, files::TFileBuffer& buffer) {
  TLoadedJson result;
  const files::TReadResult read =
      files::ReadRegularFile(QFile::encodeName(path).toStdString(), buffer);
  if (!read.Ok()) {
    result.problem = ProblemOf(read.problem);
    result.message = FromSystem(read.message);
    return result;
  }
  json::JsonParseResult parsed = json::ParseJsonDetailed(buffer.View());
  // No value means the text failed to parse; offset is where parsing stopped and goes into both
  // the result and the message.
  if (!parsed.value) {
    result.problem = TProfileFileProblem::NotJson;
    result.offset = parsed.offset;
    result.message =
        QStringLiteral("%1 is not JSON text (near byte %2).").arg(Quoted(path)).arg(parsed.offset);
    return result;
  }
  result.value = std::move(parsed.value);
  return result;
}

TLoadedProfile LoadProfile(const QString& path) {
  files::TFileBuffer buffer;
  return LoadProfile(path, buffer);
}

TLoadedProfile LoadProfile(const QString& path, files::TFileBuffer& buffer) {
  TLoadedProfile result;
  TLoadedJson loaded = LoadJson(path, buffer);
  if (!loaded.Ok()) {
    result.problem = loaded.problem;
    result.message = loaded.message;
    return result;
  }
  // JSON other than an object, or an object whose sampleRate does not read as 1 to kMaxSampleRate,
  // is NotProfile.
  if (loaded.value->KindCode() != json::jsObject ||
      !IsProfile(*static_cast<const TqsJSONobject*>(loaded.value.get()))) {
    result.problem = TProfileFileProblem::NotProfile;
    result.message = Quoted(path) + QStringLiteral(" is not a roast profile.");
    return result;
  }
  // Ownership moves from the parsed value into the result's unique_ptr; the kind check above is
  // what lets the cast to an object hold.
  result.document.reset(static_cast<TqsJSONobject*>(loaded.value.release()));
  return result;
}

std::optional<QString> SaveJson(const json::TqsJSONbase& value, const QString& path) {
  const files::TWriteResult written = files::WriteFileReplacing(
      QFile::encodeName(path).toStdString(), json::GenerateJsonText(&value));
  // An empty optional means the write succeeded.
  if (written.Ok()) return std::nullopt;
  return FromSystem(written.message);
}

std::optional<QString> SaveProfile(const TqsJSONobject& document, const QString& path) {
  return SaveJson(document, path);
}

std::optional<QString> PictureTargetProblem(const QString& path) {
  if (QFileInfo(path).suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("A picture is not saved under a profile's name (.json): %1")
        .arg(Quoted(path));
  // Recordings often have no extension at all: what decides is what the file holds, and
  // any JSON object is kept rather than guessed to be no profile.
  if (const TLoadedJson existing = LoadJson(path);
      existing.Ok() && existing.value->KindCode() == json::jsObject)
    return QStringLiteral("%1 holds a roast profile; a picture does not replace it.")
        .arg(Quoted(path));
  // A missing or unreadable path, text that is not JSON, or JSON that is not an object leaves the
  // path free for a picture.
  return std::nullopt;
}

}  // namespace kavrilo::profile
