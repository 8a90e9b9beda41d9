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

  // The game cannot start: the player reads why, and so does every command sent.
  let startFailed = () => {};
  function fail(message) {
    status.textContent = message;
    console.error("hollowseek page: " + message);
    startFailed(new Error(message));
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
    failed: fail,
    catalogUrl: "",
    index: null,

    // The saved files go to the browser's storage (storage.js) as the program asks, and on the
    // page's own occasions: once a second, when it is hidden and when it goes.
    persist() {
      if (page.storage)
        page.storage.save();
    },

    async prepare() {
      const FS = Module.FS;
      FS.mkdir(kWritable);
      page.storage = window.HollowseekStorage(FS, kWritable);
      page.storage.onTakenOver = () => page.stop();
      FS.mount(page.storage.type, {}, kWritable);
      const restored = page.storage.start();
      page.index = await early.index;
      unpack(page.index.common, await early.common);
      // Empty until chosen: the program's profile rule sees which folders the page carries.
      for (const profile of Object.keys(page.index.profiles))
        FS.mkdirTree(kResources + "/" + profile);
      page.catalogUrl = (await early.config).catalogUrl || "";
      await restored;
      // main() chooses the screen profile once: a phone held upright waits under its cover.
      await life.landscape();
    },

    // Another tab took the game over: this one stops, as in the background, for good.
    stop() {
      page.running = false;
      life.stop();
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
      if (page.storage.takenOver)
        page.stop();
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
  // it, or with why the game could not start. Lines run one after another in the order they were
  // sent. A line longer than kMaxLine is refused unread: no command is near that long.
  const started = new Promise((resolve, reject) => {
    page.markStarted = resolve;
    startFailed = reject;
  });
  started.catch(() => {});  // heard by the commands and by whoever waits for the start
  const kRunning = -1, kDone = 0;
  const kMaxLine = 16384;
  function take(entry) {
    const text = Module[entry]();
    const value = Module.UTF8ToString(text);
    Module._free(text);
    return value;
  }
  async function runLine(line) {
    await started;
    const text = String(line);
    if (text.length > kMaxLine)
      throw new Error("a command line of " + text.length + " characters is refused: at most " +
                      kMaxLine + " are read");
    // On the heap: the program's stack is too small for a long line.
    const copy = Module.stringToNewUTF8(text);
    let status;
    try {
      status = await Module.ccall("hs_web_command", "number", ["number"], [copy], {async: true});
    } finally {
      Module._free(copy);
    }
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
