"use strict";
// The page around the web program: lasting storage, the art, the browser's back button, full
// screen, visibility, and the automation entry window.hollowseek.
(function () {
  const kWritable = "/persist";
  const kResources = "/res";
  const kSyncSeconds = 1;
  const status = document.getElementById("status");
  const canvas = document.getElementById("canvas");
  const life = window.hollowseekLife;  // life.js

  function fail(message) {
    status.textContent = message;
    console.error("hollowseek page: " + message);
  }

  async function fetchBytes(url) {
    const response = await fetch(url);
    if (!response.ok)
      throw new Error(url + ": status " + response.status);
    return new Uint8Array(await response.arrayBuffer());
  }

  // Asked for at once, while the browser compiles the program.
  const early = {
    config: fetch("config.json").then((r) => (r.ok ? r.json() : {})).catch(() => ({})),
    index: fetch("art/index.json").then((r) => {
      if (!r.ok)
        throw new Error("art/index.json: status " + r.status);
      return r.json();
    }),
  };
  early.common = early.index.then((index) => fetchBytes("art/" + index.common.file));
  early.common.catch(() => {});  // reported when prepare() waits for it

  // Lays the files of one pack out under the resource root.
  const madeFolders = new Set();
  function unpack(pack, bytes) {
    const FS = Module.FS;
    for (const [name, [offset, length]] of Object.entries(pack.files)) {
      const path = kResources + "/" + name;
      const folder = path.substring(0, path.lastIndexOf("/"));
      if (!madeFolders.has(folder)) {
        FS.mkdirTree(folder);
        madeFolders.add(folder);
      }
      // The pack's bytes are not used again: the file keeps its slice instead of a copy.
      FS.writeFile(path, bytes.subarray(offset, offset + length), {canOwn: true});
    }
  }

  const page = {
    catalogUrl: "",
    index: null,
    syncing: false,
    syncAgain: false,

    // Writes the writable folder to the browser's storage: one transaction for all changes, so a
    // tab closed in the middle keeps the old state or the new one whole.
    persist() {
      if (!page.mounted)
        return;
      if (page.syncing) {
        page.syncAgain = true;
        return;
      }
      page.syncing = true;
      const finish = (error) => {
        page.syncing = false;
        if (error)
          console.error("hollowseek page: cannot keep the saved files: " + error);
        if (page.syncAgain) {
          page.syncAgain = false;
          page.persist();
        }
      };
      // The stored set first (it takes a while), then the files are listed and read in one go,
      // with no frame between: the transaction holds the files as they were at one moment, never
      // a file renamed away between its listing and its reading.
      const IDBFS = Module.IDBFS;
      IDBFS.getRemoteSet(page.mount, (error, stored) => {
        if (error)
          return finish(error);
        IDBFS.getLocalSet(page.mount, (error, files) => {
          if (error)
            return finish(error);
          IDBFS.reconcile(files, stored, finish);
        });
      });
    },

    async prepare() {
      const FS = Module.FS;
      FS.mkdir(kWritable);
      // The browser's storage, written only when the page says (persist): a program's fsync does
      // not stop its frame halfway to wait for the browser's database.
      const lasting = Object.assign({}, Module.IDBFS, {syncfs: undefined});
      page.mount = FS.mount(lasting, {}, kWritable).mount;
      const restored = new Promise((resolve) => Module.IDBFS.syncfs(page.mount, true, (error) => {
        if (error)
          console.error("hollowseek page: the saved files cannot be read: " + error);
        resolve();
      }));
      page.index = await early.index;
      unpack(page.index.common, await early.common);
      // Empty until chosen: the program's profile rule sees which folders the page carries.
      for (const profile of Object.keys(page.index.profiles))
        FS.mkdirTree(kResources + "/" + profile);
      page.catalogUrl = (await early.config).catalogUrl || "";
      await restored;
      page.mounted = true;
      // main() chooses the screen profile once: a phone held upright waits under its cover.
      await life.landscape();
    },

    // The program chose a profile: only its pictures are fetched.
    loadProfile(folder) {
      const pack = page.index.profiles[folder];
      fetchBytes("art/" + pack.file).then((bytes) => {
        unpack(pack, bytes);
        Module._hs_web_start();
      }).catch((error) => fail("The pictures cannot be loaded (" + error.message + ")"));
    },

    started() {
      status.remove();
      page.running = true;
      page.markStarted();
      setInterval(page.persist, kSyncSeconds * 1000);
      life.started();
    },

    // The game ended (the back key twice): the page goes back to where the player came from.
    leave() {
      page.running = false;
      page.persist();
      life.leave();
    },

    toggleFullScreen() {
      if (document.fullscreenElement)
        document.exitFullscreen().catch(() => {});
      else
        page.enterFullScreen();
    },

    enterFullScreen() {
      if (!document.fullscreenEnabled || document.fullscreenElement)
        return;
      document.documentElement.requestFullscreen({navigationUI: "hide"})
        .then(() => screen.orientation && screen.orientation.lock
              ? screen.orientation.lock("landscape") : null)
        .catch(() => {});  // not allowed here: the page stays as it is
    },
  };

  // Automation: the same commands as the desktop program's --script, one line at a time.
  // command(line) resolves with the line's answer (the JSON of dump, settings and stats, a data
  // URL for shot, "" for the others) once it has run, or rejects with the problem that stopped
  // it. Lines run one after another in the order they were sent.
  const started = new Promise((resolve) => { page.markStarted = resolve; });
  const kRunning = -1, kDone = 0;
  function take(entry) {
    const text = Module[entry]();
    const value = Module.UTF8ToString(text);
    Module._free(text);
    return value;
  }
  async function runLine(line) {
    await started;
    const status = await Module.ccall("hs_web_command", "number", ["string"], [String(line)],
                                      {async: true});
    const answer = take("_hs_web_answer");
    const problem = take("_hs_web_problem");
    if (problem || (status !== kRunning && status !== kDone))
      throw new Error(problem || "the command ended with status " + status);
    return answer;
  }
  let queue = Promise.resolve();
  window.hollowseek = {
    started: started,
    command(line) {
      const run = queue.then(() => runLine(line));
      queue = run.catch(() => {});
      return run;
    },
  };

  // A tap on a phone's screen asks for full screen in landscape (browsers allow it only inside a
  // tap's handler).
  canvas.addEventListener("touchend", () => page.enterFullScreen(), {passive: true});

  document.addEventListener("visibilitychange", () => {
    if (page.running && document.hidden)
      page.persist();
  });
  window.addEventListener("pagehide", () => page.persist());

  window.Module = {
    canvas: canvas,
    hsPage: page,
    preRun: [() => {
      Module.addRunDependency("hollowseek-page");
      page.prepare().then(() => Module.removeRunDependency("hollowseek-page"),
                          (error) => fail("The game cannot start (" + error.message + ")"));
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
})();
