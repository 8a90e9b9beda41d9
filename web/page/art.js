"use strict";
// The game's art for the page (web/pack_art.py packs it): the pack every profile shares and the
// art index are asked for at once, while the browser compiles the program; once the profile is
// known, its menu pack (what the loading screen and the menus draw) before the game starts; and
// each level's pack when the game asks for it: ahead of its play, one at a time, while the
// player reads the menu, or at once, before any fetched ahead, for a play that waits. A pack
// laid out under the resource root stays there for the rest of the page's life.
window.hollowseekArt = function (resources) {
  const kRetrySeconds = [1, 2, 4, 8, 15];

  async function fetchBytes(url) {
    const response = await fetch(url);
    if (!response.ok)
      throw new Error(url + ": status " + response.status);
    return new Uint8Array(await response.arrayBuffer());
  }

  const index = fetch("art/index.json").then((r) => {
    if (!r.ok)
      throw new Error("art/index.json: status " + r.status);
    return r.json();
  });
  const common = index.then((i) => fetchBytes("art/" + i.common.file));
  common.catch(() => {});  // reported when the page waits for it

  // Lays the files of one pack out under the resource root.
  const madeFolders = new Set();
  function unpack(FS, pack, bytes) {
    for (const [name, [offset, length]] of Object.entries(pack.files)) {
      const path = resources + "/" + name;
      const folder = path.substring(0, path.lastIndexOf("/"));
      if (!madeFolders.has(folder)) {
        FS.mkdirTree(folder);
        madeFolders.add(folder);
      }
      // The pack's bytes are not used again: the file keeps its slice instead of a copy.
      FS.writeFile(path, bytes.subarray(offset, offset + length), {canOwn: true});
    }
  }

  let FS = null;
  let profile = null;      // the chosen profile's entry of the index
  const groups = new Map();  // group -> its fetch and lay-out, once started
  const ahead = [];        // groups asked for ahead and not yet started
  let aheadRunning = false;
  let arrived = [];        // laid out, not yet taken by the program

  function bring(group) {
    let brought = groups.get(group);
    if (!brought) {
      const pack = profile.groups[group];
      brought = pack ? fetchBytes("art/" + pack.file).then((bytes) => unpack(FS, pack, bytes))
                     : Promise.reject(new Error("no pictures named " + group));
      groups.set(group, brought);
      brought.catch(() => groups.delete(group));  // the next ask tries again
    }
    return brought;
  }

  async function fetchAhead() {
    if (aheadRunning)
      return;
    aheadRunning = true;
    while (ahead.length) {
      const group = ahead.shift();
      try {
        await bring(group);
        arrived.push(group);
      } catch (error) {
        console.warn("hollowseek page: the pictures of " + group + " were not fetched ahead (" +
                     error.message + ")");
      }
    }
    aheadRunning = false;
  }

  // A play waits for these: asked for until they come; the player is told while they do not.
  const waiting = new Set();
  async function fetchNeeded(group) {
    for (let attempt = 0; ; ++attempt) {
      try {
        await bring(group);
        arrived.push(group);
        if (waiting.delete(group) && !waiting.size)
          art.onWaiting(false);
        return;
      } catch (error) {
        waiting.add(group);
        art.onWaiting(true);
        const wait = kRetrySeconds[Math.min(attempt, kRetrySeconds.length - 1)];
        console.warn("hollowseek page: the pictures of " + group + " cannot be fetched (" +
                     error.message + "); trying again in " + wait + " s");
        await new Promise((resolve) => setTimeout(resolve, wait * 1000));
      }
    }
  }

  const art = {
    index: index,
    onWaiting: () => {},  // (true) a play waits for pictures that did not come, (false) no more

    // Before main(): the shared pack's files and an empty folder for each profile the site
    // carries, so the program's profile rule sees which exist. The index of profiles.
    async layOutCommon(fileSystem) {
      FS = fileSystem;
      const i = await index;
      unpack(FS, i.common, await common);
      for (const name of Object.keys(i.profiles))
        FS.mkdirTree(resources + "/" + name);
      return i.profiles;
    },

    // The profile is known: its menu pack, laid out.
    async chooseProfile(name) {
      profile = (await index).profiles[name];
      if (!profile)
        throw new Error("the site has no pictures for " + name);
      unpack(FS, profile.menu, await fetchBytes("art/" + profile.menu.file));
    },

    // The groups laid out since the last call: the program takes them in its frame.
    takeArrived() {
      const taken = arrived;
      arrived = [];
      return taken;
    },

    // The program asks for a group of pictures (PageArt); `needed` when a play waits for it.
    fetchGroup(group, needed) {
      if (needed) {
        const queued = ahead.indexOf(group);
        if (queued >= 0)
          ahead.splice(queued, 1);
        fetchNeeded(group);
      } else if (!ahead.includes(group)) {
        ahead.push(group);
        fetchAhead();
      }
    },
  };
  return art;
};
