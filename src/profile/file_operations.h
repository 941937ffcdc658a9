// What a long operation over files asks of its caller: whether to replace a file that is
// there already, and progress with a way to cancel. Shared by every tool that writes files,
// so it sits below them all.
#pragma once

#include <QString>
#include <functional>

namespace kavrilo::profile {

// The answer to "replace the file that is there already?".
enum class TReplaceAnswer { Yes, YesToAll, No, Cancel };
enum class TReplacePolicy { Ask, Always, Never };

// Without askReplace an existing target is kept; without progress nothing can be cancelled.
struct TFileOperationHooks {
  TReplacePolicy replace = TReplacePolicy::Ask;
  std::function<TReplaceAnswer(const QString& target)> askReplace;
  // Before each file, with the number of files done and the total; false cancels the rest.
  std::function<bool(int done, int total)> progress;
};

}  // namespace kavrilo::profile
