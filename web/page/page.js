"use strict";
// The page around the web program: lasting storage, the art, the browser's back button, full
// screen, visibility, and the automation entry window.hollowseek.
(function () {
  const kWritable = "/persist";
  const kResources = "/res";
  const kSyncSeconds = 1;
  const status = document.getElementById("status");
  const canvas = document.getElementById("canvas");

  function fail(message) {
    status.textContent = message;
    console.error("hollowseek page: " + message);
  }

  const art = window.hollowseekArt(kResources);
  const waiting = document.getElementById("waiting");
  art.onWaiting = (stuck) => { waiting.hidden = !stuck; };
  // Asked for at once, while the browser compiles the program.
  const config = fetch("config.json").then((r) => (r.ok ? r.json() : {})).catch(() => ({}));
  // Without an address of its own the game asks the site it came from for its catalog, which
  // `tools/catalog publish` puts beside the page.
  const kSiteCatalog = new URL("catalog", location.href).href;

  const page = {
    catalogUrl: "",
    syncing: false,
    syncAgain: false,
    leaving: false,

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
      await art.layOutCommon(FS);
      page.catalogUrl = (await config).catalogUrl || kSiteCatalog;
      await restored;
      page.mounted = true;
    },

    // The profile is known (the program chose it for the canvas's size): its menu's pictures
    // are fetched, and the game starts once they are in. Its levels' pictures come later, as
    // the game asks for them (fetchGroup).
    loadProfile(folder) {
      art.chooseProfile(folder).then(() => Module._hs_web_start())
        .catch((error) => fail("The pictures cannot be loaded (" + error.message + ")"));
    },

    // The program's frames ask for the levels' pictures and take what has come in (PageArt).
    fetchGroup: (group, needed) => art.fetchGroup(group, needed),
    takeArrivedGroups: () => art.takeArrived(),

    started() {
      status.remove();
      page.running = true;
      page.markStarted();
      window.hollowseekOffline.keep();
      setInterval(page.persist, kSyncSeconds * 1000);
      // The back button comes back to this page as a state of its own, once per press.
      history.pushState({hollowseek: true}, "");
      window.addEventListener("popstate", () => {
        if (page.leaving)
          return;
        Module._hs_web_back();
        history.pushState({hollowseek: true}, "");
      });
    },

    // The game ended (the back key twice): the page goes back to where the player came from.
    leave() {
      page.leaving = true;
      page.running = false;
      page.persist();
      history.go(history.state && history.state.hollowseek ? -2 : -1);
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
    if (!page.running)
      return;
    Module._hs_web_visibility(document.hidden ? 1 : 0);
    if (document.hidden)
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
    // The engine writes every log line to stderr, marked with its level ("I/engine: ...").
    printErr: (text) => (/^[DI]\//.test(text) ? console.info : /^E\//.test(text) ? console.error
                                                                     : console.warn)(text),
  };
})();
