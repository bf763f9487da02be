// Stands in for the interface's root while this build carries none of its screens.
export default function Tomrot() {
  return (
    <main className="tomrot" data-dra-vindu="">
      <h1>Nivra</h1>
      <p>Lokal rensing av norske personopplysninger.</p>
    </main>
  );
}
