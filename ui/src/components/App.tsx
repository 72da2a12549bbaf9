export default function App() {
  return (
    <div className="app">
      <header className="app-header">
        <h1>Tavrin RSS</h1>
      </header>
    </div>
  );
}
