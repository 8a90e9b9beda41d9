"use strict";
// Keeps the game for a start without the network: the program, the page and every picture pack
// the page has fetched, in one cache per version of the site (web/stamp_site.py writes the
// version and the program's files in). A new version installs whole beside the old one (its
// program, and the packs of the profiles and levels the old one kept, copied where unchanged,
// fetched where they changed) and takes over once no page runs the old one; then the old cache
// goes. The catalog (catalog/) is the game's own to keep, and the page's configuration is asked
// for first, kept for a start without it.
const kVersion = "@VERSION@";
const kProgram = @PROGRAM@;
const kCache = "hollowseek-" + kVersion;
const kPrefix = "hollowseek-";
const scope = new URL(self.registration.scope);
const at = (path) => new URL(path, scope).href;

function kept(url) {
  return url.origin === scope.origin && url.pathname.startsWith(scope.pathname) &&
    !url.pathname.startsWith(scope.pathname + "catalog/");
}

// The packs of the profiles and levels an old version kept, in this version's index.
async function packsToKeep(index) {
  const wanted = new Set();
  for (const name of await caches.keys()) {
    if (!name.startsWith(kPrefix) || name === kCache)
      continue;
    const old = await caches.open(name);
    const oldIndex = await old.match(at("art/index.json"));
    if (!oldIndex)
      continue;
    const before = await oldIndex.json();
    const has = async (pack) => !!(pack && await old.match(at("art/" + pack.file)));
    if (await has(before.common))
      wanted.add(index.common.file);
    for (const [profile, packs] of Object.entries(before.profiles)) {
      const now = index.profiles[profile];
      if (!now)
        continue;
      if (await has(packs.menu))
        wanted.add(now.menu.file);
      for (const [group, pack] of Object.entries(packs.groups || {})) {
        if (now.groups[group] && await has(pack))
          wanted.add(now.groups[group].file);
      }
    }
  }
  return [...wanted].map((file) => at("art/" + file));
}

async function install() {
  const cache = await caches.open(kCache);
  await cache.addAll(kProgram.map((path) => new Request(at(path), {cache: "no-cache"})));
  const index = await (await cache.match(at("art/index.json"))).json();
  for (const url of await packsToKeep(index)) {
    if (await cache.match(url))
      continue;
    const same = await caches.match(url);  // unchanged since the old version: no fetch
    await cache.put(url, same || await fetch(url, {cache: "no-cache"}).then((r) => {
      if (!r.ok)
        throw new Error(url + ": status " + r.status);
      return r;
    }));
  }
}

self.addEventListener("install", (event) => event.waitUntil(install()));

self.addEventListener("activate", (event) => event.waitUntil((async () => {
  for (const name of await caches.keys()) {
    if (name.startsWith(kPrefix) && name !== kCache)
      await caches.delete(name);
  }
  await self.clients.claim();
})()));

// The page's first visit fetched its program and pictures before this worker ran: it names
// them, and they are kept as well (from the browser's own cache, mostly).
self.addEventListener("message", (event) => {
  const urls = (event.data && event.data.keep || []).filter((u) => kept(new URL(u)));
  event.waitUntil(caches.open(kCache).then(async (cache) => {
    for (const url of urls) {
      if (!await cache.match(url))
        await cache.add(url).catch(() => {});
    }
  }));
});

async function answer(request) {
  const cache = await caches.open(kCache);
  const url = new URL(request.url);
  if (url.href === at("config.json")) {
    try {
      const fresh = await fetch(request);
      if (fresh.ok)
        await cache.put(request, fresh.clone());
      return fresh;
    } catch (error) {
      return (await cache.match(request)) ||
        new Response("{}", {headers: {"Content-Type": "application/json"}});
    }
  }
  const known = await cache.match(request, {ignoreSearch: request.mode === "navigate"});
  if (known)
    return known;
  const fresh = await fetch(request);
  if (fresh.ok && fresh.status === 200)
    await cache.put(request, fresh.clone());
  return fresh;
}

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method === "GET" && kept(url))
    event.respondWith(answer(event.request));
});
