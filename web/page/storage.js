"use strict";
// The game's lasting files: the writable folder kept in the browser's IndexedDB, owned by one tab
// at a time. window.HollowseekStorage(FS, folder) makes the keeper the page mounts and starts.
//
// The store has the layout the page has always written (a database named after the folder, one
// object store of entries keyed by path: {timestamp, mode} for a folder, with the contents for a
// file), so the progress stored by an earlier version of the page is read as it was.
//
// - One tab at a time keeps the folder (a lock per origin, as the desktop program locks its
//   folder): a second tab says the game is open elsewhere and offers to take it over; the tab
//   taken over stops saving and says so, and offers to take it back.
// - A store that cannot be read at start is never written: the read is tried again, and if it
//   still fails the game is played without saving and the player is told.
// - The page writes the changes since its last write, the files of one moment in one transaction,
//   as soon as the program asks for its files to be kept (a settings commit's fsync) and on the
//   page's own occasions. Only this tab writes the store, so what it wrote last is what the
//   store holds, and nothing has to be read back before a write.
// - A full store keeps what fits, the settings store first, and the player is told once.
// - Partial downloads are never written: a body is kept once it is whole and renamed into place.
(function () {
  const kDatabaseVersion = 21;
  const kEntries = "FILE_DATA";
  const kLockName = "hollowseek-saved-files";
  const kReadDelays = [250, 1000];  // before the second and the third attempt to read the store
  const kOtherTabGrace = 500;  // ms: a reload's old page lets go of the lock within it
  const kPartialSuffix = ".part";  // the downloader's bodies while they arrive
  const kSettingsStore = "settings.sqlite";
  const kSmallFile = 16 * 1024;  // bytes: with a full store, such files go before larger ones

  const kTexts = {
    unreadable: "Your saved progress cannot be read here, so this visit is not saved.",
    full: "The browser's storage is full: your progress is saved, but not every downloaded " +
          "picture.",
    fullSettings: "The browser's storage is full: your latest progress cannot be saved.",
  };

  function log(message) {
    console.warn("hollowseek storage: " + message);
  }

  function describe(error) {
    return error ? (error.name ? error.name + ": " : "") + (error.message || String(error))
                 : "unknown error";
  }

  // The on-screen messages: a line over the game until the player taps it, each kind once.
  const told = new Set();
  function tell(kind) {
    if (told.has(kind))
      return;
    told.add(kind);
    const notice = document.getElementById("notice");
    notice.textContent = kTexts[kind];
    notice.dataset.kind = kind;
    notice.hidden = false;
    notice.onclick = () => { notice.hidden = true; };
    log(kTexts[kind]);
  }

  function openDatabase(name) {
    return new Promise((resolve, reject) => {
      let request;
      try {
        request = indexedDB.open(name, kDatabaseVersion);
      } catch (error) {
        return reject(error);
      }
      request.onupgradeneeded = () => {
        const db = request.result;
        const entries = db.objectStoreNames.contains(kEntries)
                        ? request.transaction.objectStore(kEntries)
                        : db.createObjectStore(kEntries);
        if (!entries.indexNames.contains("timestamp"))
          entries.createIndex("timestamp", "timestamp", {unique: false});
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = (event) => {
        event.preventDefault();
        reject(request.error);
      };
      request.onblocked = () => reject(new Error("the store is held by an older page"));
    });
  }

  // Every entry of the store, read in one transaction.
  function readAll(db) {
    return new Promise((resolve, reject) => {
      const entries = new Map();
      let transaction;
      try {
        transaction = db.transaction([kEntries], "readonly");
      } catch (error) {
        return reject(error);
      }
      transaction.objectStore(kEntries).openCursor().onsuccess = (event) => {
        const cursor = event.target.result;
        if (!cursor)
          return;
        entries.set(cursor.key, cursor.value);
        cursor.continue();
      };
      transaction.oncomplete = () => resolve(entries);
      transaction.onabort = () => reject(transaction.error || new Error("the read was aborted"));
    });
  }

  function HollowseekStorage(FS, folder) {
    const keeper = {
      saving: false,      // false until the store is read and owned, and once taken over
      takenOver: false,
      full: false,
      onTakenOver: () => {},
      db: null,
      stored: new Map(),  // path -> mtime (ms) of what the store holds; NaN: store it again
      unfit: new Map(),   // path -> mtime of a file left out of a full store until it changes
      busy: false,
      again: false,
      soon: false,

      // The mount's type: the program's files live in memory, and a program's fsync asks for
      // them to be kept (soon, without stopping the frame to wait for the browser's database).
      type: {
        mount: (...args) => FS.filesystems.MEMFS.mount(...args),
        syncfs: (mount, populate, done) => {
          keeper.saveSoon();
          done(null);
        },
      },

      // Takes the folder for this tab and fills it from the store; resolves when the game may
      // start (saving or not).
      async start() {
        await ownFolder();
        if (keeper.takenOver)
          return;
        for (let attempt = 0;; ++attempt) {
          try {
            keeper.db = keeper.db || await connect();
            restore(await readAll(keeper.db));
            keeper.saving = !keeper.takenOver;
            return;
          } catch (error) {
            log("the saved files cannot be read (attempt " + (attempt + 1) + "): " +
                describe(error));
            clearFolder();
            if (keeper.db)
              keeper.db.close();
            keeper.db = null;
          }
          if (attempt >= kReadDelays.length)
            break;
          await new Promise((resolve) => setTimeout(resolve, kReadDelays[attempt]));
        }
        tell("unreadable");
      },

      saveSoon() {
        if (keeper.soon || !keeper.saving)
          return;
        keeper.soon = true;
        Promise.resolve().then(() => {
          keeper.soon = false;
          keeper.save();
        });
      },

      // Writes what changed since the last write. One at a time: a save asked for while one is
      // writing follows it.
      save() {
        if (!keeper.saving)
          return;
        if (keeper.busy) {
          keeper.again = true;
          return;
        }
        keeper.busy = true;
        const finish = () => {
          keeper.busy = false;
          if (keeper.again) {
            keeper.again = false;
            keeper.save();
          }
        };
        (keeper.db ? Promise.resolve(keeper.db) : connect())
          .then((db) => {
            keeper.db = db;
            return keeper.full ? writeByPriority(db) : writeAll(db);
          })
          .catch((error) => {
            if (error && error.name === "InvalidStateError")
              keeper.db = null;  // the connection has gone: the next save opens another
            log("the saved files cannot be kept: " + describe(error));
          })
          .then(finish);
      },
    };

    async function connect() {
      const db = await openDatabase(folder);
      // Closed under the page (the site's data cleared, another page upgrading the store): the
      // next save opens it again.
      const forget = () => {
        if (keeper.db === db)
          keeper.db = null;
      };
      db.onclose = forget;
      db.onversionchange = () => {
        db.close();
        forget();
      };
      return db;
    }

    // The lock is held while this tab lives, or until another tab takes it.
    function ownFolder() {
      if (!navigator.locks) {
        log("this browser cannot tell the page's tabs apart: two tabs would both save");
        return Promise.resolve();
      }
      return new Promise((resolve, reject) => {
        let coverTimer = 0;
        // One request for the lock; once granted, its promise fails only when a tab takes it.
        const request = (options, unavailable) => {
          let granted = false;
          navigator.locks.request(kLockName, options, (lock) => {
            if (!lock)
              return unavailable();
            granted = true;
            clearTimeout(coverTimer);
            document.getElementById("elsewhere").hidden = true;
            resolve();
            return new Promise(() => {});  // never settles: the lock goes with the tab
          }).catch((error) => {
            if (granted && error.name === "AbortError")
              takenOver();
            else if (error.name !== "AbortError")  // not a wait this page gave up itself
              reject(error);
          });
        };
        if (takingBack()) {
          request({steal: true});
          return;
        }
        // Another tab has the game; a reload's old page lets go of it in a moment.
        request({ifAvailable: true}, () => {
          const waiting = new AbortController();
          request({signal: waiting.signal});
          coverTimer = setTimeout(() => showCover("elsewhere", () => {
            waiting.abort();
            request({steal: true});
          }), kOtherTabGrace);
          return null;
        });
      }).catch((error) => {
        log("the tabs' lock cannot be taken (" + describe(error) + "): the game starts anyway");
      });
    }

    // A tab taken over takes the game back by loading again and taking the lock at once.
    function takingBack() {
      try {
        const asked = sessionStorage.getItem(kLockName) === "take back";
        sessionStorage.removeItem(kLockName);
        return asked;
      } catch (error) {
        return false;  // no session storage: the page asks again
      }
    }

    function takenOver() {
      keeper.takenOver = true;
      keeper.saving = false;
      showCover("taken", () => {
        try {
          sessionStorage.setItem(kLockName, "take back");
        } catch (error) {
          // the reloaded page offers to take over instead
        }
        location.reload();
      });
      log("another tab took the game over; this one no longer saves");
      keeper.onTakenOver();
    }

    function showCover(kind, takeOver) {
      const cover = document.getElementById("elsewhere");
      cover.dataset.kind = kind;
      cover.querySelector("[data-text]").textContent = kind === "taken"
        ? "Hollowseek was opened in another tab, which now saves your progress. " +
          "This tab no longer does."
        : "Hollowseek is already open in another tab. Only one tab at a time saves " +
          "your progress.";
      const button = cover.querySelector("button");
      button.hidden = !takeOver;
      button.disabled = false;
      button.onclick = takeOver ? () => {
        button.disabled = true;
        takeOver();
      } : null;
      cover.hidden = false;
    }

    function isPartial(path) {
      return path.endsWith(kPartialSuffix);
    }

    // The store's entries into the folder; what it holds becomes what the store is known to hold.
    function restore(entries) {
      const paths = Array.from(entries.keys()).sort();  // a folder before what it holds
      for (const path of paths) {
        const entry = entries.get(path);
        const timestamp = new Date(entry.timestamp);
        keeper.stored.set(path, timestamp.getTime());
        if (!path.startsWith(folder + "/") || isPartial(path))
          continue;  // a partial body of an older page: the next save drops it from the store
        if (FS.isDir(entry.mode)) {
          FS.mkdirTree(path, entry.mode);
        } else {
          FS.writeFile(path, entry.contents, {canOwn: true});
          FS.chmod(path, entry.mode);
        }
        FS.utime(path, timestamp, timestamp);
      }
    }

    // Every entry under `path`, each before what it holds: visit(path, stat).
    function walk(path, visit) {
      for (const name of FS.readdir(path)) {
        if (name === "." || name === "..")
          continue;
        const child = path + "/" + name;
        const stat = FS.stat(child);
        visit(child, stat);
        if (FS.isDir(stat.mode))
          walk(child, visit);
      }
    }

    function clearFolder() {
      keeper.stored.clear();
      try {
        const found = [];
        walk(folder, (path, stat) => found.push({path: path, isFolder: FS.isDir(stat.mode)}));
        // Backwards, so that a folder is empty by the time it goes.
        for (const {path, isFolder} of found.reverse()) {
          if (isFolder)
            FS.rmdir(path);
          else
            FS.unlink(path);
        }
      } catch (error) {
        log("the folder cannot be emptied: " + describe(error));
      }
    }

    // The folder as it is now: path -> {mtime, mode, size}, partial bodies left out.
    function listFolder() {
      const files = new Map();
      walk(folder, (path, stat) => {
        if (FS.isDir(stat.mode))
          files.set(path, {mtime: stat.mtime, mode: stat.mode, size: 0});
        else if (FS.isFile(stat.mode) && !isPartial(path))
          files.set(path, {mtime: stat.mtime, mode: stat.mode, size: stat.size});
      });
      return files;
    }

    // What differs from the store, with the moment it was listed.
    function changes() {
      const now = Date.now();
      const files = listFolder();
      const put = [];
      for (const [path, file] of files) {
        const mtime = file.mtime.getTime();
        if (keeper.stored.get(path) !== mtime && keeper.unfit.get(path) !== mtime)
          put.push(path);
      }
      const remove = Array.from(keeper.stored.keys()).filter((path) => !files.has(path));
      return {files: files, put: put, remove: remove, now: now};
    }

    function entryOf(path, file) {
      const entry = {timestamp: file.mtime, mode: file.mode};
      if (FS.isFile(file.mode)) {
        const node = FS.lookupPath(path).node;
        // The live bytes: the store copies them as the entry is put, in this same task.
        entry.contents = FS.filesystems.MEMFS.getFileDataAsTypedArray(node);
      }
      return entry;
    }

    // One transaction: the given puts and removals of the listing `state`. Resolves with null
    // once stored, or with the reason the browser refused it.
    function write(db, state, put, remove) {
      return new Promise((resolve) => {
        if (!put.length && !remove.length)
          return resolve(null);
        let transaction;
        try {
          transaction = db.transaction([kEntries], "readwrite");
          const entries = transaction.objectStore(kEntries);
          for (const path of put)
            entries.put(entryOf(path, state.files.get(path)), path);
          for (const path of remove)
            entries.delete(path);
          if (transaction.commit)
            transaction.commit();  // sent now, not after this task: a closing tab keeps it
        } catch (error) {
          if (transaction) {
            try {
              transaction.abort();
            } catch (ignored) {
              // already ended
            }
          }
          return resolve(error);
        }
        transaction.oncomplete = () => {
          for (const path of put) {
            const mtime = state.files.get(path).mtime.getTime();
            // Written again within the listing's millisecond, a file would keep its time: such a
            // file is stored once more at the next save.
            keeper.stored.set(path, mtime >= state.now ? NaN : mtime);
            keeper.unfit.delete(path);
          }
          for (const path of remove)
            keeper.stored.delete(path);
          resolve(null);
        };
        // A request's error aborts the transaction; a refused commit (the quota) aborts it with
        // no request to blame. Either way the abort is the one answer.
        transaction.onerror = (event) => event.preventDefault();
        transaction.onabort = () => resolve(transaction.error || new Error("the write was aborted"));
      });
    }

    function isQuota(error) {
      return error && error.name === "QuotaExceededError";
    }

    async function writeAll(db) {
      const state = changes();
      const error = await write(db, state, state.put, state.remove);
      if (!error)
        return;
      if (!isQuota(error))
        throw error;
      log("the browser's storage is full: " + describe(error));
      keeper.full = true;
      await writeByPriority(db);
    }

    // With a full store: the removals with the settings store, then the other small files, each
    // in its own transaction; larger files (pictures, archives) are left out until they change.
    async function writeByPriority(db) {
      const state = changes();
      const settings = (path) => path.split("/").pop().startsWith(kSettingsStore);
      const small = (path) => !settings(path) && state.files.get(path).size <= kSmallFile;
      const leaveOut = (paths) => {
        for (const path of paths)
          keeper.unfit.set(path, state.files.get(path).mtime.getTime());
      };
      leaveOut(state.put.filter((path) => !settings(path) && !small(path)));
      const parts = [[state.put.filter(settings), state.remove], [state.put.filter(small), []]];
      for (const [index, [put, remove]] of parts.entries()) {
        const error = await write(db, state, put, remove);
        if (error && !isQuota(error))
          throw error;
        if (error) {
          leaveOut(put);
          if (index === 0)
            tell("fullSettings");
        }
      }
      tell("full");
    }

    return keeper;
  }

  window.HollowseekStorage = HollowseekStorage;
})();
