// The part of the application object that the lower subsystems use.
//
// The framework's CApplication derives from CApplicationCore; the foundation,
// colour, geometry and element code reach the one application object through
// gApplicationCore and ask it for the running job count, alert texts,
// resource strings, the token list and the text converter. Every caller works
// when gApplicationCore is null: no jobs are counted, no texts are found.
#pragma once

#include <cstdint>

class CException;
class XThreadLocker;
class xCFStringHandler;
class xCFStringHandlerResStrings;
template <class T>
class CPtrArray;

class CApplicationCore {
 public:
  // Sets gApplicationCore to this object (and creates the mutexes).
  CApplicationCore();
  // Clears gApplicationCore when it is this object; releases the resource
  // string cache, the token list and the text converter through the disposers
  // their makers installed.
  virtual ~CApplicationCore();

  CApplicationCore(const CApplicationCore&) = delete;
  CApplicationCore& operator=(const CApplicationCore&) = delete;

  // --- Running background jobs, counted under the application's mutex.
  // Adds one.
  void BeginJob();
  // Subtracts one, never below 0; answers the old count.
  int32_t EndJob();
  int32_t GetJobCount() const;

  // --- Alerts and errors: the framework and the application override these.
  // Fills the alert kind and texts of a numbered application alert; texts it
  // does not fill stay as they are. Default: nothing.
  virtual void GetErrorMessageStrings(int16_t* kind, xCFStringHandler* message, xCFStringHandler* informative,
                                      int32_t alertId, const xCFStringHandler* value1,
                                      const xCFStringHandler* value2, const xCFStringHandler* value3);
  // Reports a caught error to the user. Default: nothing.
  virtual void ReportError(const CException* exception);
  // Told the answer of an application alert. Default: nothing.
  virtual void ErrorHook(int32_t alertId, int32_t answer, const xCFStringHandler* value1,
                         const xCFStringHandler* value2, const xCFStringHandler* value3);

  // --- Resource strings (defined with the string classes).
  // The cached string of (list id, 1-based item), owned by the cache: the
  // caller must not delete or keep it. Null when the list id or the index is
  // 0, or when there is no such text list.
  xCFStringHandler* GetResString(int32_t listId, int32_t index);
  // Clears out and gives it the text of GetResString; nothing for null.
  void LoadResString(xCFStringHandler* out, int32_t listId, int32_t index);

  // The cache behind GetResString: created at the first call under
  // GetResStringLocker (thread-safe array, block size 10); its maker also
  // installs the disposer that deletes it with the application object.
  using ResStringCache = CPtrArray<xCFStringHandlerResStrings>;
  using ResStringCacheDisposer = void (*)(ResStringCache* cache);
  ResStringCache* GetResStringCache() const { return itsResStringCache; }
  void SetResStringCache(ResStringCache* cache, ResStringCacheDisposer disposer);
  XThreadLocker* GetResStringLocker() const { return itsResStringLocker; }

  // --- The token list (resource list 10000): made by the framework at
  // construction and kept for the object's lifetime; null until then.
  using TokenList = CPtrArray<xCFStringHandler>;
  using TokenListDisposer = void (*)(TokenList* list);
  TokenList* GetTokenList() const { return itsTokenList; }
  void SetTokenList(TokenList* list, TokenListDisposer disposer);

  // --- The text converter (UTF-16 to UTF-8), used only under its mutex.
  // Opaque here: its maker decides its type and installs its disposer. Null
  // when none was made.
  using TextConverterDisposer = void (*)(void* converter);
  void* GetTextConverter() const { return itsTextConverter; }
  void SetTextConverter(void* converter, TextConverterDisposer disposer);
  XThreadLocker* GetTextConverterLocker() const { return itsTextConverterLocker; }

 private:
  XThreadLocker* itsThreadLocker = nullptr;  // guards the job count
  int32_t itsJobCount = 0;

  XThreadLocker* itsResStringLocker = nullptr;
  ResStringCache* itsResStringCache = nullptr;
  ResStringCacheDisposer itsResStringCacheDisposer = nullptr;

  TokenList* itsTokenList = nullptr;
  TokenListDisposer itsTokenListDisposer = nullptr;

  XThreadLocker* itsTextConverterLocker = nullptr;
  void* itsTextConverter = nullptr;
  TextConverterDisposer itsTextConverterDisposer = nullptr;
};

// The one application object, or null before it is made and after it is gone.
extern CApplicationCore* gApplicationCore;

// The system version number (major + minor / 100); 0 until the framework reads
// it at start-up with GetOSVersion (foundation/Threads.h).
extern double gSystemVersion;
